#pragma once
// A frame that records what the sites code asks of it.

#include <string>
#include <vector>

#include "shell/frame_ops.h"

namespace velko::test {

class RecordingFrame : public FrameOps {
 public:
  struct Event {
    std::string kind;  // "send", "show", "pane"
    std::string text;
    bool flag = false;  // echo for "send"
    bool operator==(const Event&) const = default;
  };

  void SendCommand(const std::string& text, bool echo) override { events.push_back({"send", text, echo}); }
  void ShowText(const std::string& text, bool, bool) override { events.push_back({"show", text, false}); }
  void ProcessLine(const std::string&, bool, bool) override {}
  bool ConnectToServer(bool) override { return false; }
  void Disconnect() override {}
  void ScheduleReconnect() override {}
  bool IsConnected() const override { return false; }
  void RunClientCommand(const std::string&) override {}
  void InsertIntoCommandInput(const std::string&, int) override {}
  void SetStatusPaneText(const std::string& text) override { events.push_back({"pane", text, false}); }
  void QueueCommandString(const std::string&) override {}

  std::vector<Event> events;
};

}  // namespace velko::test
