/*
 * Turns the room's exits text into enabled buttons and open directions, and clicks into commands.
 * SetRoomExits runs the text through the tests of two tables, one for the exit flags and one for
 * the buttons, stores the results and then notifies the listeners. Click reads the stored enabling
 * and takes short or long words as the site record's easyCommands says. The "who" button leaves
 * this path for QueryOnlinePlayers, whose firstWhoQuery mark is kept in the site record too.
 */
#include "commands/direction_pad.h"

#include "common/gbk.h"
#include "common/text_codec.h"
#include "platform/roles/command_sink.h"
#include "sites/site_record.h"

namespace velko {

namespace {

// How a row is checked against the exits text. TwoWay is for words such as "east" or "up" that can
// also end a longer word ("northeast", "northup"); Plain is a bare search for the word and its
// semicolon; Always skips the text.
enum class ExitTest { Always, TwoWay, Plain };

struct ButtonRow {
  PadButton button;
  const char* shortCommand;
  const char* longCommand;
  ExitTest test;
  const char* word;  // the exit word the test looks for
};

constexpr ButtonRow kButtons[] = {
    {PadButton::Northwest, "nw", "northwest", ExitTest::Plain, "northwest"},
    {PadButton::North, "n", "north", ExitTest::TwoWay, "north"},
    {PadButton::Northeast, "ne", "northeast", ExitTest::Plain, "northeast"},
    {PadButton::West, "w", "west", ExitTest::TwoWay, "west"},
    {PadButton::East, "e", "east", ExitTest::TwoWay, "east"},
    {PadButton::Southwest, "sw", "southwest", ExitTest::Plain, "southwest"},
    {PadButton::South, "s", "south", ExitTest::TwoWay, "south"},
    {PadButton::Southeast, "se", "southeast", ExitTest::Plain, "southeast"},
    {PadButton::Up, "u", "up", ExitTest::TwoWay, "up"},
    {PadButton::Down, "d", "down", ExitTest::TwoWay, "down"},
    {PadButton::Enter, "enter", "enter", ExitTest::Plain, "enter"},
    {PadButton::Out, "out", "out", ExitTest::Plain, "out"},
    {PadButton::NorthUp, "nu", "northup", ExitTest::Plain, "northup"},
    {PadButton::NorthDown, "nd", "northdown", ExitTest::Plain, "northdown"},
    {PadButton::WestUp, "wu", "westup", ExitTest::Plain, "westup"},
    {PadButton::WestDown, "wd", "westdown", ExitTest::Plain, "westdown"},
    {PadButton::EastUp, "eu", "eastup", ExitTest::Plain, "eastup"},
    {PadButton::EastDown, "ed", "eastdown", ExitTest::Plain, "eastdown"},
    {PadButton::SouthUp, "su", "southup", ExitTest::Plain, "southup"},
    {PadButton::SouthDown, "sd", "southdown", ExitTest::Plain, "southdown"},
    {PadButton::Look, "look", "look", ExitTest::Always, ""},
    {PadButton::Items, "i", "i", ExitTest::Always, ""},
    {PadButton::Hp, "hp", "hp", ExitTest::Always, ""},
    {PadButton::Skills, "skills", "skills", ExitTest::Always, ""},
    {PadButton::Who, "", "", ExitTest::Always, ""},
};
// m_enabled has kPadButtonCount entries and is indexed by the same button values, so table and
// array must have equal length.
static_assert(std::size(kButtons) == kPadButtonCount);

// CommandFor indexes the table by the button, so the rows follow the enumeration.
constexpr bool rowsFollowTheButtons() {
  for (std::size_t i = 0; i < std::size(kButtons); ++i) {
    if (static_cast<std::size_t>(kButtons[i].button) != i) return false;
  }
  return true;
}
static_assert(rowsFollowTheButtons());

struct FlagRow {
  Compass direction;
  ExitTest test;
  const char* word;
};

// Each direction has the same test and word as its button in kButtons, so flag and button agree
// once an exits text has been set. The order is free here, because the direction field gives the
// index.
constexpr FlagRow kFlags[] = {
    {Compass::Southwest, ExitTest::Plain, "southwest"}, {Compass::South, ExitTest::TwoWay, "south"},
    {Compass::Southeast, ExitTest::Plain, "southeast"}, {Compass::West, ExitTest::TwoWay, "west"},
    {Compass::East, ExitTest::TwoWay, "east"},          {Compass::Northwest, ExitTest::Plain, "northwest"},
    {Compass::North, ExitTest::TwoWay, "north"},        {Compass::Northeast, ExitTest::Plain, "northeast"},
};

bool passes(std::string_view exits, ExitTest test, std::string_view word) {
  switch (test) {
    case ExitTest::Always:
      return true;
    case ExitTest::TwoWay:
      return HasTwoWayExit(exits, word);
    case ExitTest::Plain:
      return gbktext::contains(exits, std::string(word) + ";");
  }
  return false;
}

}  // namespace

bool HasTwoWayExit(std::string_view exits, std::string_view word) {
  std::string withSemicolon = std::string(word) + ";";
  // Only the first hit's position is checked; a later one counts through its leading semicolon.
  // For "east", "northeast;" has its hit at byte 5 and no ";east;", so the result is false, while
  // "north;east;" passes by the second search.
  std::size_t first = gbktext::find(exits, withSemicolon);
  if (first != std::string_view::npos && first <= 2) return true;
  return gbktext::contains(exits, ";" + withSemicolon);
}

DirectionPad::DirectionPad(CommandSink& commands, SiteRecord& site) : m_commands(commands), m_site(site) {
  m_enabled.fill(true);
}

void DirectionPad::SetRoomExits(std::string_view text) {
  m_exits = std::string(text);
  // Each exits text replaces the earlier results completely; an empty one clears every flag and
  // disables the buttons that depend on an exit.
  for (const FlagRow& row : kFlags) m_flags[static_cast<std::size_t>(row.direction)] = passes(m_exits, row.test, row.word);
  for (const ButtonRow& row : kButtons) {
    if (row.test == ExitTest::Always) continue;
    m_enabled[static_cast<std::size_t>(row.button)] = passes(m_exits, row.test, row.word);
  }
  // Comes after both loops, so that listeners find flags and buttons already matching the new
  // text.
  m_onChanged.notify();
}

std::string DirectionPad::CommandFor(PadButton button, bool easyCommands) {
  const ButtonRow& row = kButtons[static_cast<std::size_t>(button)];
  return easyCommands ? row.shortCommand : row.longCommand;
}

void DirectionPad::Click(PadButton button) {
  // Handled before the table lookup, as the row of this button holds an empty command.
  if (button == PadButton::Who) {
    QueryOnlinePlayers();
    return;
  }
  // A click on a button whose exit is closed is dropped without sending anything.
  if (!buttonEnabled(button)) return;
  m_commands.SendCommand(CommandFor(button, m_site.easyCommands != 0), true);
}

void DirectionPad::QueryOnlinePlayers() {
  if (m_site.firstWhoQuery != 0) {
    // Cleared before the send, so later queries skip the request and only show the list. The list
    // is opened right after the request, without waiting here for the server's answer.
    m_site.firstWhoQuery = 0;
    m_commands.SendCommand(gbk(u8"who 我爱Dravik"), false);
  }
  if (m_showPlayerList) m_showPlayerList();
}

}  // namespace velko
