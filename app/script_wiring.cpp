// The script host: MudHost's backend, the run and the script editor.
#include <QToolButton>
#include <system_error>

#include "application.h"
#include "automation/automation.h"
#include "automation/script/script_host.h"
#include "automation/script/ui/script_editor_dialog.h"
#include "automation/script/ui/script_wait.h"
#include "net/session.h"
#include "platform/qt/qt_user_interface.h"
#include "core_objects.h"
#include "shell/ui/main_frame.h"

namespace velko {

// The readGmcp callback casts the session's kind to the script's by number, so both enums must
// give each kind the same value. Only Structure is compared here; keep the order of the other
// kinds in step by hand.
static_assert(static_cast<int>(GmcpValue::Kind::Structure) ==
                  static_cast<int>(GmcpMessages::Reading::Kind::Structure),
              "the script's GMCP kinds follow the session's");

namespace {
// Scripts get a plain yes or no: each FileResult other than Ok becomes false and the reason is
// dropped.
bool loaded(FileResult r) { return r == FileResult::Ok; }
}  // namespace

void FrameScriptBackend::SendCommand(const std::string& text, bool echo) { m_commands.SendCommand(text, echo); }
void FrameScriptBackend::SetStatusPaneText(const std::string& text) { m_status.SetStatusPaneText(text); }
void FrameScriptBackend::StartTimers() { m_automation.StartTimers(); }
void FrameScriptBackend::StopTimers() { m_automation.StopTimers(); }

void FrameScriptBackend::SetSyntaxEnabled(bool on) {
  // Stored before the callback runs, so the site record already holds the new value when the
  // button's toggle handlers read it.
  m_site.syntaxSwitch = on ? 1 : 0;
  // The button's toggle refreshes the automation pane.
  if (showSyntaxSwitch) showSyntaxSwitch(on);
  // setChecked() emits no toggle when the button already has this state, and without a callback
  // there is no toggle at all, so the pane is refreshed here too.
  m_automation.switches().RefreshPane();
}

void FrameScriptBackend::SetTriggersEnabled(bool on) { m_automation.SetTriggersEnabled(on); }

bool FrameScriptBackend::FileExists(const std::string& path) const {
  // With an error_code the check does not throw: a missing or unreadable path gives false, as does
  // a directory.
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

bool FrameScriptBackend::LoadTriggerFile(const std::string& path) { return loaded(m_automation.LoadTriggerFile(path)); }
bool FrameScriptBackend::LoadTimerFile(const std::string& path) { return loaded(m_automation.LoadTimerFile(path)); }
bool FrameScriptBackend::LoadAliasFile(const std::string& path) { return loaded(m_automation.LoadAliasFile(path)); }
void FrameScriptBackend::RunClientCommand(const std::string& text) { m_runner.RunClientCommand(text); }
bool FrameScriptBackend::RunAlias(const std::string& name) { return m_automation.RunAlias(name); }
void FrameScriptBackend::QueueCommandString(const std::string& text) { m_queue.QueueCommandString(text); }
void FrameScriptBackend::Wait(int ms) { waitKeepingWindowAlive(ms); }
void FrameScriptBackend::ShowText(const std::string& text, bool newline, bool flush) {
  m_display.ShowText(text, newline, flush);
}

// Needs both the core and the frame, which are dereferenced here without a test. Until it has run,
// scripts read default GMCP values and LastLine() stays empty.
void Application::wireScriptHost() {
  CoreObjects& core = *m_core;
  core.scriptBackend.showSyntaxSwitch = [this](bool on) {
    m_frame->switchButton(CMainFrame::SwitchButton::Explain)->setChecked(on);
  };
  // Captures the address of the session within the core, so the callback must not be called once
  // the core is gone.
  core.scriptBackend.readGmcp = [session = &core.session](const std::string& path) {
    const GmcpMessages::Reading r = session->gmcp().read(path);
    return GmcpValue{static_cast<GmcpValue::Kind>(r.kind), r.boolean, r.number, r.text};
  };
  core.scriptBackend.sendGmcp = [session = &core.session](const std::string& package, const std::string& json) {
    return session->SendGmcp(package, json);
  };
  // A script that never ends is stopped; players with long-running scripts raise the bounds.
  script::ScriptLimits limits;
  const int statements = m_settings.GetProfileInt("Options", "ScriptMaxStatements", 200'000'000);
  const int seconds = m_settings.GetProfileInt("Options", "ScriptMaxSeconds", 600);
  // A zero or negative setting keeps the statement limit that ScriptLimits starts with, whereas a
  // zero or negative number of seconds sets the time limit to 0.
  if (statements > 0) limits.maxStatements = static_cast<std::uint64_t>(statements);
  // Widened to 64 bits before multiplying: the default 600 gives 600,000 ms, and 3,000,000 seconds
  // would already overflow a 32-bit int.
  limits.maxMilliseconds = seconds > 0 ? std::int64_t{seconds} * 1000 : 0;
  core.scriptHost.setLimits(limits);
  LineConsumers& lines = core.session.lineConsumers();
  lines.dataArrived = [host = &core.scriptHost](const std::string& line) { host->SetDataArrived(line); };
  // Feeds LastLine(): the backend keeps its own copy of the line, so a script can ask for it at
  // any later time.
  lines.lastLine = [backend = &core.scriptBackend](const std::string& line) { backend->setLastLine(line); };
  m_frame->onAction(MenuKey::ScriptEditor, [this] {
    // A new dialog is built for each opening and lives until exec() returns. Its callback looks up
    // m_core when a script is run, not when the dialog is made.
    ScriptEditorDialog dialog(m_platform->ui, [this](const std::string& text) { m_core->scriptHost.RunScript(text); },
                              m_frame.get());
    dialog.exec();
  });
}

// May be called before the core exists: the user then sees an error box and the text is not run.
void Application::RunScript(const std::string& text) {
  if (!m_core) {
    m_platform->ui.messageBox("ScriptHost Create Failed!", "Velko", MessageButtons::Ok, MessageIcon::Error);
    return;
  }
  m_core->scriptHost.RunScript(text);
}

}  // namespace velko
