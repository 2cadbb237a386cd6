#pragma once
// Fakes for the automation tests: a frame that records what it is asked to
// do, and settings held in memory.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "automation/automation_settings.h"
#include "shell/frame_ops.h"

namespace velko::test {

class RecordingFrame : public FrameOps {
 public:
  void SendCommand(const std::string& text, bool echo) override;
  void ShowText(const std::string& text, bool newline, bool flush) override;
  void ProcessLine(const std::string& text, bool newline, bool flush) override;
  bool ConnectToServer(bool) override { return true; }
  void Disconnect() override {}
  void ScheduleReconnect() override {}
  bool IsConnected() const override { return true; }
  void RunClientCommand(const std::string& text) override;
  void InsertIntoCommandInput(const std::string& text, int mode) override;
  void SetStatusPaneText(const std::string& text) override;
  void QueueCommandString(const std::string& text) override;

  std::vector<std::string> queued;
  std::vector<std::string> sent;
  int focusRequests = 0;
  // Runs inside QueueCommandString (a test that changes the table while firing).
  std::function<void()> onQueue;
};

class MemorySettings : public AutomationSettings {
 public:
  int GetProfileInt(std::string_view section, std::string_view key, int def) const override;
  bool WriteProfileInt(std::string_view section, std::string_view key, int value) override;
  std::string ReadRegValue(std::string_view name) const override;
  bool WriteRegValue(std::string_view name, std::string_view text) override;

  std::map<std::string, int> profile;  // "section/key"
  std::map<std::string, std::string> registry;
};

}  // namespace velko::test
