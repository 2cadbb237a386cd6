#pragma once
// Fakes of what the protocol talks to: a frame that logs the wire, the
// terminal and the connection in one list, a pop-up presenter and a list
// reader that record their calls.

#include <string>
#include <vector>

#include "platform/roles/command_sink.h"
#include "platform/roles/command_string_state.h"
#include "platform/roles/connection_control.h"
#include "platform/roles/text_display.h"
#include "protocol/list_reader.h"
#include "protocol/menu_presenter.h"

namespace velko::test {

class ProtocolFrame : public CommandSink, public TextDisplay, public ConnectionControl, public CommandStringState {
 public:
  // "wire <bytes>" (echo sends are "wire! <bytes>"), "show <text>" ("show~" without a newline),
  // "process <text>", "disconnect".
  std::vector<std::string> log;
  // The bytes that went to the server, each send ended with CR LF as the session does.
  std::string wire;
  bool sendingCommandString = false;

  void SendCommand(const std::string& text, bool echo) override;
  void ShowText(const std::string& text, bool newline, bool flush) override;
  void ProcessLine(const std::string& text, bool newline, bool flush) override;
  bool ConnectToServer(bool) override { return true; }
  void Disconnect() override { log.push_back("disconnect"); }
  void ScheduleReconnect() override {}
  bool IsConnected() const override { return true; }
  bool IsSendingCommandString() const override { return sendingCommandString; }
};

class RecordingPresenter : public MenuPresenter {
 public:
  struct PopUp {
    std::vector<std::string> items;
    ScreenPoint at;
    MenuOwner owner;
  };
  std::vector<PopUp> popUps;
  bool succeeds = true;
  ScreenPoint pointer{640, 480};

  bool popUp(const std::vector<std::string>& items, ScreenPoint at, MenuOwner owner) override;
  ScreenPoint pointerPosition() const override { return pointer; }
};

class RecordingListReader : public ListReader {
 public:
  // "add <name>/<number>" per entry, "remove <name>", "clear".
  std::vector<std::string> calls;

  void addEntries(const std::vector<ListEntry>& entries) override;
  void removeEntry(const std::string& name) override;
  void clearEntries() override;
};

}  // namespace velko::test
