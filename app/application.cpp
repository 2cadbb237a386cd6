#include "application.h"

#include "community.h"
#include "core_objects.h"
#include "frame_services.h"
#include "skin_services.h"

#include <QAction>
#include <QDialog>
#include <QApplication>
#include <QDateTime>
#include <QProcess>
#include <QToolButton>
#include <ctime>

#include "common/ini_file.h"
#include "common/text_codec.h"
#include "net/login_form.h"
#include "net/ui/login_dialog.h"
#include "net/login_prompter.h"
#include "net/network_check.h"
#include "net/proxy_password.h"
#include "net/proxy_settings.h"
#include "net/session.h"
#include "net/session_log.h"
#include "net/session_socket.h"
#include "platform/qt/qt_reactor.h"
#include "protocol/ui/qt_menu_presenter.h"
#include "protocol/ui/player_list_panel.h"
#include "protocol/ui/qt_profile_viewer.h"
#include "protocol/ui/sets.h"
#include "protocol/ui/status_panel.h"
#include "shell/ui/side_panel.h"
#include "platform/qt/qt_scheduler.h"
#include "platform/qt/qt_secret_store.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/qt_ui_thread.h"
#include "platform/qt/qt_user_interface.h"
#include "automation/automation.h"
#include "automation/script/script_host.h"
#include "automation/script/ui/qt_script_clock.h"
#include "script_backend.h"
#include "automation/ui/automation_actions.h"
#include "automation/ui/settings_store_bridge.h"
#include "commands/command_interpreter.h"
#include "commands/direction_pad.h"
#include "commands/function_keys.h"
#include "commands/key_preprocessor.h"
#include "commands/quick_commands.h"
#include "commands/command_sender.h"
#include "commands/ui/pumping_sleep.h"
#include "shell/hot_keys.h"
#include "sites/auto_login.h"
#include "sites/character_data.h"
#include "sites/ui/site_dialogs.h"
#include "shell/startup.h"
#include "shell/system_config.h"
#include "shell/ui/main_frame.h"
#include "shell/ui/system_config_dialog.h"
#include "shell/ui/x11_hot_keys.h"
#include "commands/command_settings.h"
#include "commands/ui/command_input_box.h"
#include "terminal/ui/mud_view.h"

namespace velko {

Application::Application(std::filesystem::path programFolder, std::string commandLine)
    : m_settings(std::move(programFolder)), m_commandLine(std::move(commandLine)) {}

Application::~Application() {
  shutdown();
  // The windows go before the core objects they watch and call (a widget's
  // destructor still unsubscribes from its model), then the core. The
  // adapters the core uses (the UI thread, the platform) go last, in the
  // order of the members. While the core goes the roles reach no widget.
  m_services.reset();
  m_community.reset();
  m_automationActions.reset();
  m_skinServices.reset();
  m_profileViewer.reset();
  m_terminal = nullptr;
  m_view = nullptr;
  m_inputBox = nullptr;
  m_functionKeyDialog = nullptr;
  m_frame.reset();
  m_core.reset();
}

// Null only before the frame exists (or when the site selection ended the start).
Session* Application::session() const { return m_core ? &m_core->session : nullptr; }
LoginForm* Application::loginForm() const { return m_core ? &m_core->loginForm : nullptr; }
CommandInterpreter* Application::interpreter() const { return m_core ? &m_core->interpreter : nullptr; }
Automation* Application::automation() const { return m_core ? &m_core->automation : nullptr; }
DirectionPad* Application::pad() const { return m_core ? &m_core->pad : nullptr; }
CharacterData* Application::characters() const { return m_core ? &m_core->characters : nullptr; }
AutoLogin* Application::autoLogin() const { return m_core ? &m_core->autoLogin : nullptr; }
PlayerLists* Application::playerLists() const { return m_core ? &m_core->playerLists : nullptr; }
PlayerListPanel* Application::playerListPanel() const { return m_playerListPanel; }
StatusPanel* Application::statusPanel() const { return m_statusPanel; }
SidePanel* Application::sidePanel() const { return m_sidePanel; }
StatusPanelModel* Application::statusPanelModel() const { return m_core ? &m_core->statusPanel : nullptr; }
CScriptHost* Application::scriptHost() const { return m_core ? &m_core->scriptHost : nullptr; }

bool Application::start() {
  m_platform = std::make_unique<Platform>();

  // The skin component: a skin is a style sheet here, so registering always succeeds.
  RegisterSkinComponent(m_settings);
  applySkin();
  LoadProxySettings(m_settings.velkoset(), proxyKey(), QtSecretStore::program(), m_site);

  ReadStartupSwitches(m_settings, m_site);
  if (!selectSite)
    selectSite = [this](SiteRecord& site) { return RunSiteSelection(m_settings.file("mud.dat"), site, m_platform->ui); };
  if (m_site.siteSelection) {
    if (!selectSite(m_site) || m_exitRequested) return false;
  } else {
    ApplyBuiltInSite(m_site);
  }

  m_program = LoadProgramSettings(m_settings, m_site);
  CreateProgramFolders(m_settings.programFolder());
  createFrame();
  return true;
}

void Application::createFrame() {
  m_frame = std::make_unique<CMainFrame>(m_settings);
  m_platform->ui.setParent(m_frame.get());
  m_platform->ui.setStatusSink([this](int pane, const std::string& text) {
    if (m_frame) m_frame->setPaneText(pane, toQString(text));
  });
  m_uiThread = std::make_unique<QtUiThread>(m_frame.get());
  m_frame->restorePlacement();

  createTerminal();
  createCore();

  wireFrameCommands();
  wireConnection();
  wireCommands();
  wireAutomation();
  wireScriptHost();
  wireCharacterData();
  wireTerminalMenu();
  wireServerProtocol();
  wireSkinServices();
  refreshCommandStates();  // every subsystem has its items now
  m_core->log.Start();

  m_server = ChooseServerAddress(m_commandLine, m_site.address.str());
  // The command line wins for this run; the login dialog takes the address
  // through the stored-login seam (character_wiring.cpp).
  if (!m_server.host.empty()) m_site.address = m_server.host + ":" + std::to_string(m_server.port);
  ReadVelkoSwitches(m_settings, m_site);
  if (CheckInternetConnection() != 0) m_core->session.StartLoginTimer();
  else ShowText(NoInternetMessage(), true, true);
  m_frame->startClock(QDateTime::currentSecsSinceEpoch());

  m_hotKeys = std::make_unique<X11HotKeys>();
  wireFrameServices();
  for (const std::string& message : RegisterFrameHotKeys(*m_hotKeys, m_site.hideKeyModifiers, m_site.hideKeyVirtualKey))
    ShowText(message, true, true);

  m_frame->restoreBarLayout();
  // The remembered choice of the alias bar wins over the bar layout.
  m_automationActions->applyStartVisibility();
  m_frame->setWindowTitle(toQString(m_program.windowTitle));
  if (!m_site.title.empty()) m_frame->setWindowTitle(toQString(m_site.title.str()));
  m_frame->show();
  if (m_frame->commandInput()) m_frame->commandInput()->setFocus();
}

void Application::createCore() {
  // After the terminal view (the session writes to it) and the frame's thread
  // adapter (the command sender posts to it); before every wiring below.
  CoreRoles roles{*this, *this, *this, *this, *this, *this, *this};
  createMenuPresenter();
  m_core = std::make_unique<CoreObjects>(
      *m_platform, m_settings, m_site, m_program, *m_terminal, *m_uiThread, roles,
      [this](LoginForm& form) { return runLoginDialog ? runLoginDialog(form) : RunLoginDialog(form, m_frame.get()); },
      *m_menuPresenter);
}

void Application::wireFrameCommands() {
  CMainFrame& f = *m_frame;
  f.onAction(MenuKey::SystemConfig, [this] {
    if (openSystemConfig()) m_view->applyConfiguration();
  });
  f.onAction(MenuKey::Exit, [this] { m_frame->close(); });
  f.onAction(MenuKey::SiteEditor, [this] { RunSiteEditor(m_settings.file("mud.dat"), m_platform->ui, m_frame.get()); });
}

bool Application::openSystemConfig() {
  IniFile siteList(m_settings.file("mud.dat"));
  QtScheduler dialogClock;
  SystemConfigEffects effects;
  effects.showText = [this](const std::string& t, bool nl, bool fl) { ShowText(t, nl, fl); };
  effects.setWindowTitle = [this](const std::string& t) {
    // Only a changed title replaces the window's: at start-up the site's
    // title may stand there, and an untouched dialog leaves it.
    if (t == m_program.windowTitle) return;
    m_program.windowTitle = t;
    m_frame->setWindowTitle(toQString(t));
  };
  effects.focusCommandInput = [this] { focusInput(); };
  effects.setKeepLastLine = [this](bool) { m_core->interpreter.setSettings(ReadCommandSettings(m_settings.profile())); };
  effects.clearCommandInput = [this] {
    m_core->interpreter.history().appendEmptyAndSelect();
    m_inputBox->showHistory(m_core->interpreter.history());
  };
  effects.setLogFileName = [this](const std::string& name) { m_core->log.setFileName(name); };
  effects.relayoutTerminal = [this] { m_view->applyConfiguration(); };
  SystemConfigModel model(m_settings, m_site, siteList, dialogClock, *m_hotKeys, m_platform->ui, effects);
  SystemConfigDialog dialog(model, m_frame.get());
  return dialog.exec() == QDialog::Accepted;
}

void Application::shutdown() {
  if (m_shutDown || !m_frame) return;
  m_shutDown = true;
  // Without the question: a signal, or the question was answered already.
  if (m_services) m_services->exit.ExitWithoutQuestion();
  // With "下线清空QQ历史" the conversations go with the session.
  if (m_community) m_community->history.DeleteHistoryAtExit();
  stopCommands();
}

void Application::exitNow() {
  m_exitRequested = true;
  // A modal dialog runs its own loop, and before the main loop has started
  // quit() alone would not end it: close the dialogs first.
  while (QWidget* modal = QApplication::activeModalWidget()) {
    if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
    else modal->close();
    if (QApplication::activeModalWidget() == modal) break;
  }
  shutdown();
  QCoreApplication::quit();
}

// The roles forward to the core objects; before the core exists (and while
// the frame's widgets go after it) they do nothing.
void Application::SendCommand(const std::string& text, bool echo) {
  if (m_core) m_core->session.SendCommand(text, echo);
}

void Application::ShowText(const std::string& text, bool newline, bool flush) {
  if (!m_core) {
    if (m_terminal) m_terminal->AppendOutput(text, newline, flush);
    return;
  }
  // Scripts read what the client itself shows, too.
  m_core->scriptHost.SetDataArrived(text);
  m_core->session.ShowText(text, newline, flush);
}

void Application::ProcessLine(const std::string& text, bool newline, bool flush) {
  if (m_core) m_core->session.ProcessLine(text, newline, flush);
  else ShowText(text, newline, flush);
}

bool Application::ConnectToServer(bool reconnect) { return m_core && m_core->session.ConnectToServer(reconnect); }
void Application::Disconnect() {
  if (m_core) m_core->session.Disconnect();
}
void Application::ScheduleReconnect() {
  if (m_core) m_core->session.ScheduleReconnect();
}
bool Application::IsConnected() const { return m_core && m_core->session.IsConnected(); }
void Application::RunClientCommand(const std::string& text) {
  if (m_core) m_core->interpreter.RunClientCommand(text);
}

void Application::focusInput() {
  if (m_core) m_core->interpreter.SelectAndFocusInput();
}
void Application::append(const std::string& text) {
  if (m_core) m_core->interpreter.AppendToInput(text);
}
void Application::replace(const std::string& text) {
  if (m_core) m_core->interpreter.ReplaceInput(text);
}
void Application::pasteAtCaret() {
  if (m_core) m_core->interpreter.PasteIntoInput();
}

void Application::SetStatusPaneText(const std::string& text) {
  // The HP pane; a text too short to hold values shows the sample that tells the player what goes there.
  if (!m_frame) return;
  const std::string& shown = text.size() < 5 ? gbk(u8"内力:1340/4000 精力:500/1500 气血:900/1600") : text;
  m_frame->setPaneText(CMainFrame::HintPane, toQString(shown));
}

void Application::QueueCommandString(const std::string& text) {
  if (m_core) m_core->sender.QueueCommandString(text);
}

bool Application::queueIdle() const { return m_core && m_core->sender.idle(); }

}  // namespace velko
