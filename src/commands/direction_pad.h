#pragma once
// The direction pad: movement and quick-command buttons, enabled by the exits
// the server reports for the room, and the exit flags that the keypad compass
// reads. Until the first exits text every button is enabled while every exit
// flag is clear, as players of the old client know it.

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "common/signal.h"

namespace velko {

class CommandSink;
struct SiteRecord;

enum class Compass { Southwest, South, Southeast, West, East, Northwest, North, Northeast };
constexpr std::size_t kCompassCount = 8;

enum class PadButton {
  Northwest, North, Northeast, West, East, Southwest, South, Southeast,
  Up, Down, Enter, Out,
  NorthUp, NorthDown, WestUp, WestDown, EastUp, EastDown, SouthUp, SouthDown,
  Look, Items, Hp, Skills, Who,
};
constexpr std::size_t kPadButtonCount = 25;

class DirectionPad {
 public:
  DirectionPad(CommandSink& commands, SiteRecord& site);

  // A new exits text from the server: direction words, each followed by ";".
  void SetRoomExits(std::string_view text);
  const std::string& exitsText() const { return m_exits; }

  bool exitFlag(Compass direction) const { return m_flags[static_cast<std::size_t>(direction)]; }
  bool buttonEnabled(PadButton button) const { return m_enabled[static_cast<std::size_t>(button)]; }
  // The command of a button with short ("bEasyCmd" on) or long words; empty for "who".
  static std::string CommandFor(PadButton button, bool easyCommands);

  // A click: the button's command with echo, or the "who" query.
  void Click(PadButton button);
  // "who": the first query of a run asks the server for the list, then the list is shown.
  // The "查询在线用户(&W)" menu item shares it.
  void QueryOnlinePlayers();

  // After the enabling changed.
  Signal<>& onChanged() { return m_onChanged; }
  // Shows the online-player list.
  void setShowPlayerList(std::function<void()> show) { m_showPlayerList = std::move(show); }

 private:
  CommandSink& m_commands;
  SiteRecord& m_site;
  std::string m_exits;
  std::array<bool, kCompassCount> m_flags{};
  std::array<bool, kPadButtonCount> m_enabled{};
  Signal<> m_onChanged;
  std::function<void()> m_showPlayerList;
};

// True when the exits text names word: "word;" starting at byte 0, 1 or 2, or ";word;"
// anywhere, so that "east;" inside "northeast;" does not count.
bool HasTwoWayExit(std::string_view exits, std::string_view word);

}  // namespace velko
