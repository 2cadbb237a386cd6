#pragma once
// What MudHost asks of the rest of the client. The frame implements it; the
// script host knows nothing else of the client. Every text is GBK.

#include <string>

namespace velko {

// What a GMCP path names in the server's last messages.
struct GmcpValue {
  enum class Kind { Missing, Null, Boolean, Number, Text, Structure };
  Kind kind = Kind::Missing;
  bool boolean = false;
  double number = 0;
  std::string text;  // a string, or a structure's JSON
};

class MudHostBackend {
 public:
  virtual ~MudHostBackend() = default;

  // One line to the server (CR LF appended); with echo it is shown too.
  virtual void SendCommand(const std::string& text, bool echo) = 0;
  // The last complete line received from the server.
  virtual std::string LastLine() const = 0;
  // The status bar's HP pane.
  virtual void SetStatusPaneText(const std::string& text) = 0;
  virtual void StartTimers() = 0;
  virtual void StopTimers() = 0;
  // The site's command-syntax switch ("语法"), with its button and status pane.
  virtual void SetSyntaxEnabled(bool on) = 0;
  virtual void SetTriggersEnabled(bool on) = 0;
  virtual bool FileExists(const std::string& path) const = 0;
  // Each loads the file named, without a dialog; true when it was read.
  virtual bool LoadTriggerFile(const std::string& path) = 0;
  virtual bool LoadTimerFile(const std::string& path) = 0;
  virtual bool LoadAliasFile(const std::string& path) = 0;
  // A client "#" command, as typed.
  virtual void RunClientCommand(const std::string& text) = 0;
  // True when an alias of that name exists; its command string is then queued.
  virtual bool RunAlias(const std::string& name) = 0;
  // Hands a command string to the command-string sender.
  virtual void QueueCommandString(const std::string& text) = 0;
  // Pauses the script for ms milliseconds while the window keeps repainting.
  virtual void Wait(int ms) = 0;
  // A text in the terminal, as the frame's ShowText.
  virtual void ShowText(const std::string& text, bool newline, bool flush) = 0;
  // The server's GMCP: "Char.Vitals.hp" read from its last messages; one
  // message sent (the JSON may be empty); false when it was not sent.
  virtual GmcpValue ReadGmcp(const std::string& path) const = 0;
  virtual bool SendGmcp(const std::string& package, const std::string& json) = 0;
};

}  // namespace velko
