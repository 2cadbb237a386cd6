// The connection: socket, proxy settings, login dialog, session log and session.
#include <QAction>
#include <QApplication>
#include <algorithm>

#include "application.h"
#include "core_objects.h"
#include "common/ini_file.h"
#include "net/login_form.h"
#include "net/login_prompter.h"
#include "net/network_check.h"
#include "net/proxy_password.h"
#include "net/proxy_settings.h"
#include "net/proxy_settings_form.h"
#include "net/session.h"
#include "net/session_log.h"
#include "net/session_socket.h"
#include "net/ui/login_dialog.h"
#include "net/ui/proxy_settings_dialog.h"
#include "platform/qt/qt_reactor.h"
#include "platform/qt/qt_scheduler.h"
#include "platform/qt/qt_secret_store.h"
#include "platform/qt/qt_user_interface.h"
#include "shell/ui/main_frame.h"
#include "sites/server_info.h"
#include "terminal/ui/mud_view.h"

namespace velko {

namespace {
// The frame's actions of the session's menu commands, in their order.
constexpr MenuKey kSessionMenuKeys[] = {MenuKey::Login, MenuKey::Logout, MenuKey::Disconnect};
}  // namespace

std::string Application::proxyKey() const { return ProxyPasswordKey(m_settings.ReadRegValue(kProxyKeyValueName)); }

// Fills in the callbacks through which the session and the login form reach the window. The core,
// the frame and the terminal view must exist before this runs, because the resize connection uses
// them at once.
void Application::wireConnection() {
  CoreObjects& core = *m_core;
  ApplyProxySettings(m_site, core.socket);
  core.loginForm.focusCommandInput = [this] { focusInput(); };
  core.session.seams().exitProcedure = [this] { m_frame->close(); };
  core.session.seams().trustCertificate = [&core](const TlsRefusal& refusal) { return core.certificateTrust.ask(refusal); };
  // Qt stacks override cursors, so each call with true needs a later one with false, or the wait
  // cursor stays.
  core.session.seams().waitCursor = [](bool busy) {
    if (busy) QApplication::setOverrideCursor(Qt::WaitCursor);
    else QApplication::restoreOverrideCursor();
  };

  // The size is in whole character cells: a viewport of 800 by 600 pixels with cells of 8 by 16
  // gives 100 columns and 37 rows. Raising a cell size of 0 to 1 avoids a division by zero.
  core.session.seams().windowSize = [this] {
    const QSize area = m_view->viewport()->size();
    return TelnetOptions::WindowSize{static_cast<unsigned>(area.width() / std::max(1, m_view->cellWidth())),
                                     static_cast<unsigned>(area.height() / std::max(1, m_view->lineHeight()))};
  };
  // With the frame as context object, Qt drops this connection when the frame is destroyed.
  QObject::connect(m_view, &CMudView::resized, m_frame.get(), [&core] { core.session.windowResized(); });
  // What the server says about itself is kept with its site, for the site dialogs.
  m_serverInfo = core.session.onServerInfo().connect([this, &core](const TelnetOptions::ServerVariables& variables) {
    SaveServerInfo(core.siteList, m_site.name.str(), FormatServerInfo(variables));
  });

  wireSessionCommands();
}

void Application::wireSessionCommands() {
  CMainFrame& f = *m_frame;
  const auto& commands = Session::MenuCommands();
  // The index pairs each session command with its menu key, so kSessionMenuKeys must have the same
  // order and at least as many entries.
  for (std::size_t i = 0; i < commands.size(); ++i) {
    // "退出登录" is one of the quick commands, which send its "quit".
    if (kSessionMenuKeys[i] == MenuKey::Logout) continue;
    auto run = commands[i].run;
    f.onAction(kSessionMenuKeys[i], [session = &m_core->session, run] { (session->*run)(); });
  }
  m_sessionOpenChanges = m_core->session.onOpenChanged().connect([this](bool) { refreshCommandStates(); });
  // The signal reports changes, so the starting states are set here once.
  refreshCommandStates();

  f.onAction(MenuKey::Proxy, [this] { openProxySettings(); });
  if (QAction* log = f.action(MenuKey::Log)) {
    log->setChecked(m_core->log.enabled());
    // The check mark takes the state that ToggleLogging returns, not the one the click suggests.
    f.onAction(MenuKey::Log, [this] {
      bool on = m_core->log.ToggleLogging();
      if (QAction* a = m_frame->action(MenuKey::Log)) a->setChecked(on);
    });
  }
}

void Application::refreshCommandStates() {
  // The items follow the session's open state the moment it changes.
  const auto& commands = Session::MenuCommands();
  // Logout is included here although its action is not wired above, so its item still follows the
  // session.
  for (std::size_t i = 0; i < commands.size(); ++i)
    if (QAction* a = m_frame->action(kSessionMenuKeys[i])) a->setEnabled((m_core->session.*commands[i].enabled)());
  for (const auto& refresh : m_refreshers) refresh();
}

void Application::openProxySettings() {
  // The form lives on this stack frame, so the dialog must be finished with it on return. Its
  // callback applies the edited settings to the socket with the same call as at wiring.
  ProxySettingsForm form(m_site, m_settings.velkoset(), proxyKey(), QtSecretStore::program(), m_platform->ui,
                         [this] { ApplyProxySettings(m_site, m_core->socket); });
  RunProxySettingsDialog(form, m_frame.get());
}

}  // namespace velko
