#pragma once
// The one-click commands of the frame: the "命令(&M)" menu items and the
// formatted-send dialog's text.

#include <functional>
#include <string>
#include <string_view>

namespace velko {

class CommandInterpreter;
class CommandQueue;
class CommandSink;
class ConnectionControl;
class DirectionPad;
class UserInterface;

class QuickCommands {
 public:
  QuickCommands(CommandSink& commands, CommandQueue& queue, const ConnectionControl& connection, UserInterface& ui,
                CommandInterpreter& interpreter, DirectionPad& pad);

  void setShowTimerDialog(std::function<void()> f) { m_showTimerDialog = std::move(f); }

  // A quick-command menu item by its menu key ("look", "say", "who", "logout",
  // "timerDialog", ...). False for a key that is not one of ours.
  bool RunQuickCommand(std::string_view key);
  static bool IsQuickCommandKey(std::string_view key);
  // The items are enabled only while the session is open.
  bool QuickCommandsEnabled() const;

  // The confirmed text of the formatted-send dialog.
  void SendFormattedText(const std::string& text);

 private:
  CommandSink& m_commands;
  CommandQueue& m_queue;
  const ConnectionControl& m_connection;
  UserInterface& m_ui;
  CommandInterpreter& m_interpreter;
  DirectionPad& m_pad;
  std::function<void()> m_showTimerDialog;
};

}  // namespace velko
