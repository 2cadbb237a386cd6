#pragma once
// Fakes for the automation tests: a frame that records the command strings
// it is asked to queue and how often the keyboard went back to the command
// input, and settings held in memory.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "automation/automation_settings.h"
#include "platform/roles/command_input_control.h"
#include "platform/roles/command_queue.h"

namespace velko::test {

class RecordingFrame : public CommandQueue, public CommandInputControl {
 public:
  void QueueCommandString(const std::string& text) override;
  void focusInput() override { ++focusRequests; }
  void append(const std::string&) override {}
  void replace(const std::string&) override {}
  void pasteAtCaret() override {}

  std::vector<std::string> queued;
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
