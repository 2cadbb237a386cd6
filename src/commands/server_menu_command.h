#pragma once
// Choosing an item of a server menu (the frame's menu commands 800 to 839):
// its command, lower-cased, goes into the command box and to the server; a
// command with "..." is one the player completes, so it only goes into the
// box, without its dots.

#include <cstdint>

namespace velko {

class CommandInputControl;
class CommandSink;
class Scheduler;
class ServerMenuItems;

class ServerMenuCommand {
 public:
  // The frame has 40 menu command numbers for server menus; later items do nothing.
  static constexpr int kMenuItems = 40;

  // `clock` is read for the time only.
  ServerMenuCommand(const ServerMenuItems& items, CommandSink& commands, CommandInputControl& input,
                    const Scheduler& clock);

  void RunServerMenuCommand(int index);

 private:
  const ServerMenuItems& m_items;
  CommandSink& m_commands;
  CommandInputControl& m_input;
  const Scheduler& m_clock;
  int m_lastIndex = -1;
  std::int64_t m_lastTime = 0;
};

}  // namespace velko
