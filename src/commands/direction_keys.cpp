/*
 * Looks up keypad commands in one table, indexed by the key, whose null words mark a missing plain
 * or Ctrl command and come back as nullopt.
 */
#include "commands/direction_keys.h"

#include <array>

namespace velko {

namespace {

struct KeyRow {
  KeypadKey key;
  const char* shortCommand;
  const char* longCommand;
  bool echo;
  std::optional<Compass> exit;
  const char* ctrlShort;  // nullptr: Ctrl changes nothing
  const char* ctrlLong;
};

const std::array<KeyRow, 10>& keyRows() {
  // The rows must stand in the order of KeypadKey, since rowOf uses the key's value as index and
  // does not compare the key field. The Ctrl words do not follow the key's own direction: Key5 has
  // "su", Key7 "wu".
  static const std::array<KeyRow, 10> rows = {{
      {KeypadKey::Key1, "sw", "southwest", false, Compass::Southwest, nullptr, nullptr},
      {KeypadKey::Key2, "s", "south", false, Compass::South, "sd", "southdown"},
      {KeypadKey::Key3, "se", "southeast", false, Compass::Southeast, nullptr, nullptr},
      {KeypadKey::Key4, "w", "west", false, Compass::West, "wd", "westdown"},
      {KeypadKey::Key5, "l", "look", true, std::nullopt, "su", "southup"},
      {KeypadKey::Key6, "e", "east", false, Compass::East, "ed", "eastdown"},
      {KeypadKey::Key7, "nw", "northwest", false, Compass::Northwest, "wu", "westup"},
      {KeypadKey::Key8, "n", "north", false, Compass::North, "nd", "northdown"},
      {KeypadKey::Key9, "ne", "northeast", false, Compass::Northeast, "eu", "eastup"},
      {KeypadKey::Divide, nullptr, nullptr, false, std::nullopt, "nu", "northup"},
  }};
  return rows;
}

const KeyRow& rowOf(KeypadKey key) { return keyRows()[static_cast<std::size_t>(key)]; }

}  // namespace

std::optional<DirectionKeyCommand> PlainDirectionKey(KeypadKey key, bool easyCommands) {
  const KeyRow& row = rowOf(key);
  // Divide is the one row without plain words. The test comes before the result is built because a
  // std::string cannot be made from a null pointer.
  if (row.shortCommand == nullptr) return std::nullopt;
  return DirectionKeyCommand{easyCommands ? row.shortCommand : row.longCommand, row.echo, row.exit};
}

std::optional<std::string> CtrlDirectionKey(KeypadKey key, bool easyCommands) {
  const KeyRow& row = rowOf(key);
  if (row.ctrlShort == nullptr) return std::nullopt;
  return std::string(easyCommands ? row.ctrlShort : row.ctrlLong);
}

}  // namespace velko
