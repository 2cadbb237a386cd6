#pragma once
// The numeric keypad as a compass: what each key sends, with and without
// Ctrl, in short ("bEasyCmd" on) or long words.

#include <optional>
#include <string>

#include "commands/direction_pad.h"

namespace velko {

enum class KeypadKey { Key1, Key2, Key3, Key4, Key5, Key6, Key7, Key8, Key9, Divide };

struct DirectionKeyCommand {
  std::string command;
  bool echo = false;
  // The exit that must be open; none for the look key, which is always sent.
  std::optional<Compass> exit;
};

// The command of a key without Ctrl; nullopt for a key that has none (keypad /).
std::optional<DirectionKeyCommand> PlainDirectionKey(KeypadKey key, bool easyCommands);
// The Ctrl command of a key (always echoed, never checked against the exits);
// nullopt when the key acts as without Ctrl.
std::optional<std::string> CtrlDirectionKey(KeypadKey key, bool easyCommands);

}  // namespace velko
