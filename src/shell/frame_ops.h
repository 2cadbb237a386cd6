#pragma once
// The operations of the main frame that every subsystem calls: the session's
// send and show, the interpreter's client commands and input box, the status
// panes, and the command-string queue of the sender. The composition root
// implements it by delegating to the real objects; tests record the calls.

#include <string>

namespace velko {

class FrameOps {
 public:
  virtual ~FrameOps() = default;

  // Sends one line to the server (CR LF appended); with echo it is shown in bright red.
  virtual void SendCommand(const std::string& text, bool echo) = 0;
  // Puts text into the terminal (and the session log).
  virtual void ShowText(const std::string& text, bool newline, bool flush) = 0;
  // Runs a line through the whole line pipeline as if the server had sent it.
  virtual void ProcessLine(const std::string& text, bool newline, bool flush) = 0;
  virtual bool ConnectToServer(bool reconnect) = 0;
  virtual void Disconnect() = 0;
  virtual void ScheduleReconnect() = 0;
  virtual bool IsConnected() const = 0;

  // A client "#" command such as "#reconnect".
  virtual void RunClientCommand(const std::string& text) = 0;
  // Puts text into the command input; mode as the interpreter defines it.
  virtual void InsertIntoCommandInput(const std::string& text, int mode) = 0;
  // The HP pane of the status bar.
  virtual void SetStatusPaneText(const std::string& text) = 0;

  // Hands a command string (";" separators, "#" repetitions and waits, alias
  // names) to the sender's worker.
  virtual void QueueCommandString(const std::string& text) = 0;
};

}  // namespace velko
