#pragma once
// A frame that records what the sites code asks of it.

#include <string>
#include <vector>

#include "platform/roles/command_sink.h"
#include "platform/roles/status_pane.h"
#include "platform/roles/text_display.h"

namespace velko::test {

class RecordingFrame : public CommandSink, public TextDisplay, public StatusPane {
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
  void SetStatusPaneText(const std::string& text) override { events.push_back({"pane", text, false}); }

  std::vector<Event> events;
};

}  // namespace velko::test
