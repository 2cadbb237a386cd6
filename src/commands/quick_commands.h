#pragma once
// The one-click commands of the frame: the "命令(&M)" menu items, the items
// of the server-defined menus, and the formatted-send dialog's text.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace velko {

class CommandInterpreter;
class CommandQueue;
class CommandSink;
class ConnectionControl;
class DirectionPad;
class Scheduler;
class UserInterface;

class QuickCommands {
 public:
  QuickCommands(CommandSink& commands, CommandQueue& queue, const ConnectionControl& connection, UserInterface& ui,
                Scheduler& clock, CommandInterpreter& interpreter, DirectionPad& pad);

  // The command text of server-menu item index (identifiers 800 to 839).
  void setServerMenuText(std::function<std::string(int)> f) { m_serverMenuText = std::move(f); }
  void setShowTimerDialog(std::function<void()> f) { m_showTimerDialog = std::move(f); }

  // A quick-command menu item by its menu key ("look", "say", "who", "logout",
  // "timerDialog", ...). False for a key that is not one of ours.
  bool RunQuickCommand(std::string_view key);
  static bool IsQuickCommandKey(std::string_view key);
  // The items are enabled only while the session is open.
  bool QuickCommandsEnabled() const;

  static constexpr int kServerMenuItems = 40;
  void RunServerMenuCommand(int index);

  // The confirmed text of the formatted-send dialog.
  void SendFormattedText(const std::string& text);

 private:
  CommandSink& m_commands;
  CommandQueue& m_queue;
  const ConnectionControl& m_connection;
  UserInterface& m_ui;
  Scheduler& m_clock;
  CommandInterpreter& m_interpreter;
  DirectionPad& m_pad;
  std::function<std::string(int)> m_serverMenuText;
  std::function<void()> m_showTimerDialog;
  int m_lastMenuIndex = -1;
  std::int64_t m_lastMenuTime = 0;
};

}  // namespace velko
