#pragma once
// A frame that writes every call into one ordered log, safe to call from the
// sender's worker. Sends are stamped with a virtual clock that the tests'
// sleeps move forward, so order and timing are checked without real waiting.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/roles/client_command_runner.h"
#include "platform/roles/command_input_control.h"
#include "platform/roles/command_queue.h"
#include "platform/roles/command_sink.h"
#include "platform/roles/connection_control.h"
#include "platform/roles/status_pane.h"
#include "platform/roles/text_display.h"
#include "support/recording_ui.h"

namespace velko::test {

struct FrameEvent {
  std::string kind;  // "send", "show", "status", "queue", "sleep", "client", "disconnect", "reconnect", "focus",
                     // "append", "replace", "paste"
  std::string text;
  bool echo = false;
  std::int64_t at = 0;
};

class RecordingFrame : public CommandSink,
                       public TextDisplay,
                       public ConnectionControl,
                       public CommandInputControl,
                       public StatusPane,
                       public ClientCommandRunner,
                       public CommandQueue {
 public:
  void SendCommand(const std::string& text, bool echo) override;
  void ShowText(const std::string& text, bool newline, bool flush) override;
  void ProcessLine(const std::string& text, bool newline, bool flush) override;
  bool ConnectToServer(bool reconnect) override;
  void Disconnect() override;
  void ScheduleReconnect() override;
  bool IsConnected() const override { return connected; }
  void RunClientCommand(const std::string& text) override;
  void focusInput() override;
  void append(const std::string& text) override;
  void replace(const std::string& text) override;
  void pasteAtCaret() override;
  void SetStatusPaneText(const std::string& text) override;
  void QueueCommandString(const std::string& text) override;

  void record(const std::string& kind, const std::string& text, bool echo = false);
  // Moves the virtual clock and logs the sleep.
  void sleep(std::int64_t ms);
  std::int64_t now() const;

  std::vector<FrameEvent> events() const;
  // The log in short form: "look!" a send with echo, "look" one without,
  // "~500" a sleep, "status:..." a status text, "show:..." a terminal line,
  // "queue:..." a queued string; other kinds as "kind:text".
  std::vector<std::string> script() const;
  // Only the sends, in short form.
  std::vector<std::string> sends() const;
  // Waits (for the worker) until n sends were made; false when the time is up.
  bool waitForSends(std::size_t n, std::chrono::milliseconds limit = std::chrono::seconds(10)) const;
  bool waitForEvent(const std::string& kind, const std::string& text,
                    std::chrono::milliseconds limit = std::chrono::seconds(10)) const;
  void clear();

  bool connected = true;

 private:
  mutable std::mutex m_mutex;
  mutable std::condition_variable m_changed;
  std::vector<FrameEvent> m_events;
  std::int64_t m_now = 0;
};

// Status texts go into the frame's log, so their order against the sends shows.
class LoggingUserInterface : public RecordingUserInterface {
 public:
  explicit LoggingUserInterface(RecordingFrame& frame) : m_frame(frame) {}
  void setStatusText(int pane, const std::string& text) override;

 private:
  RecordingFrame& m_frame;
};

}  // namespace velko::test
