/*
 * Gives a running script one object through which it reaches the command sink and queue, the
 * display, the status pane, the client command runner, the automation and the site record. Most
 * calls go straight on to one of these references. What belongs to the session or the frame comes
 * from outside: the last line is pushed in through a setter, while GMCP and the syntax switch go
 * through callbacks that start empty and are assigned after construction.
 */
#pragma once
// What a script's MudHost reaches: the frame's operations and the automation.

#include <functional>
#include <string>

#include "automation/script/script_host_backend.h"
#include "platform/roles/client_command_runner.h"
#include "platform/roles/command_queue.h"
#include "platform/roles/command_sink.h"
#include "platform/roles/status_pane.h"
#include "platform/roles/text_display.h"
#include "sites/site_record.h"

namespace velko {

class Automation;

class FrameScriptBackend : public MudHostBackend {
 public:
  FrameScriptBackend(CommandSink& commands, CommandQueue& queue, TextDisplay& display, StatusPane& status,
                     ClientCommandRunner& runner, Automation& automation, SiteRecord& site)
      : m_commands(commands),
        m_queue(queue),
        m_display(display),
        m_status(status),
        m_runner(runner),
        m_automation(automation),
        m_site(site) {}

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
  // Without a callback the script gets a default GmcpValue instead of an exception from calling an
  // empty std::function.
  GmcpValue ReadGmcp(const std::string& path) const override { return readGmcp ? readGmcp(path) : GmcpValue{}; }
  // False means either that no callback is assigned or that the callback itself returned false;
  // the script cannot tell which.
  bool SendGmcp(const std::string& package, const std::string& json) override {
    return sendGmcp && sendGmcp(package, json);
  }

  // The session's last complete line (GetLastLine).
  void setLastLine(const std::string& line) { m_lastLine = line; }
  // Sets the frame's explain switch to the script's choice.
  std::function<void(bool on)> showSyntaxSwitch;
  // The session's GMCP.
  std::function<GmcpValue(const std::string& path)> readGmcp;
  std::function<bool(const std::string& package, const std::string& json)> sendGmcp;

 private:
  // The seven references are not owned, so the objects behind them must outlive the backend.
  CommandSink& m_commands;
  CommandQueue& m_queue;
  TextDisplay& m_display;
  StatusPane& m_status;
  ClientCommandRunner& m_runner;
  Automation& m_automation;
  SiteRecord& m_site;
  std::string m_lastLine;
};

}  // namespace velko
