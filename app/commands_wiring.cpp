// Command processing: the input box, the interpreter, the sender's worker,
// the function keys, the key pre-processing, the quick commands and the pad.
#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QPointer>
#include <QToolButton>

#include "application.h"
#include "shell/ui/side_panel.h"
#include "core_objects.h"
#include "commands/command_interpreter.h"
#include "commands/command_sender.h"
#include "commands/command_settings.h"
#include "commands/direction_pad.h"
#include "commands/function_keys.h"
#include "commands/key_preprocessor.h"
#include "commands/quick_commands.h"
#include "commands/ui/command_input_box.h"
#include "commands/ui/command_key_filter.h"
#include "commands/ui/direction_pad_widget.h"
#include "commands/ui/formatted_send_dialog.h"
#include "commands/ui/function_key_dialog.h"
#include "commands/ui/pumping_sleep.h"
#include "commands/ui/quick_command_actions.h"
#include "net/session.h"
#include "platform/qt/qt_scheduler.h"
#include "platform/qt/qt_ui_thread.h"
#include "platform/qt/qt_user_interface.h"
#include "shell/ui/main_frame.h"
#include "terminal/ui/mud_view.h"

namespace velko {

void Application::wireCommands() {
  wireCommandInput();
  wireFunctionKeyDialog();
  wireKeyFilter();
  wireQuickCommands();
  wireDirectionPad();
  wireExplainSwitch();
  m_core->sender.StartCommandSender();
}

void Application::wireCommandInput() {
  CMainFrame& f = *m_frame;
  CoreObjects& core = *m_core;
  core.interpreter.setSettings(ReadCommandSettings(m_settings.profile()));
  core.interpreter.setLineBreakSource([this] { return m_settings.GetProfileString("Options", "CR_LF", "\\t"); });

  m_inputBox = new CommandInputBox(&f);
  f.setCommandInput(m_inputBox);
  // The input bar's layout stretches the box; a width fixed to the frame's would
  // push the switch buttons out and grow the frame without end.
  core.interpreter.setInput(m_inputBox);
  // A command typed while the terminal is scrolled back brings it to its
  // newest line, where the answer will show.
  core.interpreter.setBringTerminalToBottom([this] { m_view->scrollToBottom(); });
  m_inputBox->showHistory(core.interpreter.history());

  core.sender.setClientCommandHandler(
      [interpreter = &core.interpreter](const std::string& t) { return interpreter->RunClientCommand(t); });
  core.sender.setStopPump(PumpingSleep::StopPumpFor(&f));
  // While the server echoes (a password is asked for) the box masks its text
  // and a typed line is sent unechoed and kept nowhere.
  core.interpreter.setPasswordMode([session = &core.session] { return session->passwordMode(); });
  // The session may outlive the frame's widgets at shutdown.
  m_passwordModeChanges =
      core.session.onPasswordMode().connect([box = QPointer<CommandInputBox>(m_inputBox)](bool on) {
        if (box) box->setMasked(on);
      });
}

void Application::wireFunctionKeyDialog() {
  CMainFrame& f = *m_frame;
  CoreObjects& core = *m_core;
  core.macros.Load();
  m_functionKeyDialog = new FunctionKeyDialog(core.macros, &f);
  m_functionKeyDialog->setOnClosed([interpreter = &core.interpreter] { interpreter->FocusInput(); });
  f.onAction(MenuKey::FunctionKeys, [this] { m_functionKeyDialog->openModal(); });
}

// The keys the command box does not take itself: function keys, paging, formatted send.
void Application::wireKeyFilter() {
  CMainFrame& f = *m_frame;
  CoreObjects& core = *m_core;
  core.keys.setFormattedSend([this] { FormattedSendDialog::Run(m_frame.get(), *m_inputBox, m_core->quick); });
  core.keys.setPageTerminal(
      [this](bool up) { m_view->action(up ? ViewCommand::PageUp : ViewCommand::PageDown)->trigger(); });
  qApp->installEventFilter(new CommandKeyFilter(core.keys, &f, &f));
  f.onAction(MenuKey::FormattedSend, [this] { FormattedSendDialog::Run(m_frame.get(), *m_inputBox, m_core->quick); });
}

void Application::wireQuickCommands() {
  ConnectQuickCommandActions(
      [this](const char* key) -> QAction* {
        const std::optional<MenuKey> item = MenuKeyNamed(key);
        QAction* a = item ? m_frame->action(*item) : nullptr;
        if (a) a->setProperty("quick", true);
        return a;
      },
      [this](const std::function<void()>& refresh) { m_refreshers.push_back(refresh); }, m_core->quick);
}

void Application::wireDirectionPad() {
  CMainFrame& f = *m_frame;
  // The pad sits at the left of the bottom bar, where the side windows join it.
  auto* listHost = new QWidget(&f);
  auto* listLayout = new QHBoxLayout(listHost);
  listLayout->setContentsMargins(0, 0, 0, 0);
  auto* padWidget = new DirectionPadWidget(m_core->pad, listHost);
  listLayout->addWidget(padWidget);
  m_sidePanel = new SidePanel(m_settings, m_platform->ui, listHost);
  listLayout->addWidget(m_sidePanel, 1);
  f.setBarContent(CMainFrame::ListBar, listHost);
}

void Application::wireExplainSwitch() {
  // The explain switch: "# ;" interpretation, read live by the interpreter.
  QToolButton* explain = m_frame->switchButton(CMainFrame::SwitchButton::Explain);
  explain->setChecked(m_site.syntaxSwitch != 0);
  QObject::connect(explain, &QToolButton::toggled, m_frame.get(), [this, interpreter = &m_core->interpreter](bool on) {
    m_site.syntaxSwitch = on ? 1 : 0;
    interpreter->FocusInput();
  });
}

void Application::stopCommands() {
  m_core->interpreter.AbortRunningLine();
  m_platform->sleep.cancel();
  m_core->sender.StopCommandSender();
}

}  // namespace velko
