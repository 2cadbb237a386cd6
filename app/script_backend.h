#pragma once
// What a script's MudHost reaches: the frame's operations and the automation.

#include <string>

#include "automation/script/script_host_backend.h"

namespace velko {

class Application;

class FrameScriptBackend : public MudHostBackend {
 public:
  explicit FrameScriptBackend(Application& app) : m_app(app) {}

  void SendCommand(const std::string& text, bool echo) override;
  std::string LastLine() const override { return m_lastLine; }
  void SetStatusPaneText(const std::string& text) override;
  void StartTimers() override;
  void StopTimers() override;
  void SetSyntaxEnabled(bool on) override;
  void SetTriggersEnabled(bool on) override;
  bool FileExists(const std::string& path) const override;
  bool LoadTriggerFile(const std::string& path) override;
  bool LoadTimerFile(const std::string& path) override;
  bool LoadAliasFile(const std::string& path) override;
  void RunClientCommand(const std::string& text) override;
  bool RunAlias(const std::string& name) override;
  void QueueCommandString(const std::string& text) override;
  void Wait(int ms) override;
  void ShowText(const std::string& text, bool newline, bool flush) override;

  // The session's last complete line (GetLastLine).
  void setLastLine(const std::string& line) { m_lastLine = line; }

 private:
  Application& m_app;
  std::string m_lastLine;
};

}  // namespace velko
