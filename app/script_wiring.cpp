// The script host: MudHost's backend, the run and the script editor.
#include <QToolButton>
#include <system_error>

#include "application.h"
#include "automation/automation.h"
#include "automation/script/script_host.h"
#include "automation/script/ui/qt_script_clock.h"
#include "automation/script/ui/script_editor_dialog.h"
#include "automation/script/ui/script_wait.h"
#include "net/session.h"
#include "platform/qt/qt_user_interface.h"
#include "script_backend.h"
#include "shell/ui/main_frame.h"

namespace velko {

namespace {
bool loaded(FileResult r) { return r == FileResult::Ok; }
}  // namespace

void FrameScriptBackend::SendCommand(const std::string& text, bool echo) { m_app.SendCommand(text, echo); }
void FrameScriptBackend::SetStatusPaneText(const std::string& text) { m_app.SetStatusPaneText(text); }
void FrameScriptBackend::StartTimers() { m_app.automation()->StartTimers(); }
void FrameScriptBackend::StopTimers() { m_app.automation()->StopTimers(); }

void FrameScriptBackend::SetSyntaxEnabled(bool on) {
  m_app.site().syntaxSwitch = on ? 1 : 0;
  // The button's toggle refreshes the automation pane.
  if (CMainFrame* f = m_app.frame()) f->switchButton(CMainFrame::SwitchButton::Explain)->setChecked(on);
  m_app.automation()->switches().RefreshPane();
}

void FrameScriptBackend::SetTriggersEnabled(bool on) { m_app.automation()->SetTriggersEnabled(on); }

bool FrameScriptBackend::FileExists(const std::string& path) const {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

bool FrameScriptBackend::LoadTriggerFile(const std::string& path) {
  return loaded(m_app.automation()->LoadTriggerFile(path));
}
bool FrameScriptBackend::LoadTimerFile(const std::string& path) {
  return loaded(m_app.automation()->LoadTimerFile(path));
}
bool FrameScriptBackend::LoadAliasFile(const std::string& path) {
  return loaded(m_app.automation()->LoadAliasFile(path));
}
void FrameScriptBackend::RunClientCommand(const std::string& text) { m_app.RunClientCommand(text); }
bool FrameScriptBackend::RunAlias(const std::string& name) { return m_app.automation()->RunAlias(name); }
void FrameScriptBackend::QueueCommandString(const std::string& text) { m_app.QueueCommandString(text); }
void FrameScriptBackend::Wait(int ms) { waitKeepingWindowAlive(ms); }
void FrameScriptBackend::ShowText(const std::string& text, bool newline, bool flush) {
  m_app.ShowText(text, newline, flush);
}

void Application::createScriptHost() {
  m_scriptBackend = std::make_unique<FrameScriptBackend>(*this);
  m_scriptClock = std::make_unique<QtScriptClock>();
  m_scriptHost = std::make_unique<CScriptHost>(*m_scriptBackend, *m_ui, m_scriptClock.get());
  // A script that never ends is stopped; players with long-running scripts raise the bounds.
  script::ScriptLimits limits;
  const int statements = m_settings.GetProfileInt("Options", "ScriptMaxStatements", 200'000'000);
  const int seconds = m_settings.GetProfileInt("Options", "ScriptMaxSeconds", 600);
  if (statements > 0) limits.maxStatements = static_cast<std::uint64_t>(statements);
  limits.maxMilliseconds = seconds > 0 ? std::int64_t{seconds} * 1000 : 0;
  m_scriptHost->setLimits(limits);
  LineConsumers& lines = m_session->lineConsumers();
  lines.dataArrived = [this](const std::string& line) { m_scriptHost->SetDataArrived(line); };
  lines.lastLine = [this](const std::string& line) { m_scriptBackend->setLastLine(line); };
  m_frame->onAction(MenuKey::ScriptEditor, [this] {
    ScriptEditorDialog dialog(*m_ui, [this](const std::string& text) { m_scriptHost->RunScript(text); },
                              m_frame.get());
    dialog.exec();
  });
}

void Application::RunScript(const std::string& text) {
  if (!m_scriptHost) {
    m_ui->messageBox("ScriptHost Create Failed!", "Velko", MessageButtons::Ok, MessageIcon::Error);
    return;
  }
  m_scriptHost->RunScript(text);
}

}  // namespace velko
