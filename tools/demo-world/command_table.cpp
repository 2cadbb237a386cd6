/*
 * Maps a typed command word to its handler by walking a constant table from the top. Several words
 * may share a handler, and rows marked as test hooks match only when the caller switches hooks on.
 */
#include "commands.h"

namespace velko::demo {

namespace {

struct CommandRow {
  const char* word;
  CommandHandler handler;
  bool testHook;
};

constexpr CommandRow kCommands[] = {
    {"look", cmdLook, false},        {"l", cmdLook, false},
    {"get", cmdGet, false},          {"drop", cmdDrop, false},
    {"give", cmdGive, false},        {"i", cmdInventory, false},
    {"inventory", cmdInventory, false},
    {"say", cmdSay, false},          {"tell", cmdTell, false},
    {"chat", cmdChat, false},        {"who", cmdWho, false},
    {"finger", cmdFinger, false},    {"hp", cmdHp, false},
    {"score", cmdScore, false},      {"skills", cmdSkills, false},
    {"attack", cmdAttack, false},    {"kill", cmdAttack, false},
    {"eat", cmdEat, false},          {"drink", cmdDrink, false},
    {"help", cmdHelp, false},        {"quit", cmdQuit, false},
    {"icon", cmdIcon, false},        {"actionavailable", cmdActionAvailable, false},
    {"ctell", cmdClientTell, false}, {"qqinfo", cmdProfile, false},
    {"terminal", cmdTerminal, false}, {"longline", cmdLongLine, false},
    {"mccp", cmdCompression, false},
    {"#inject", cmdInject, true},    {"#inject-to", cmdInjectTo, true},
};

}  // namespace

// The whole word must match, case included: "l" works through its own row, not as a prefix of
// "look". With hooks off, "#inject" gives nullptr just like an unknown word, so callers must test
// the result.
CommandHandler findCommand(std::string_view word, bool testHooks) {
  for (const auto& row : kCommands)
    if (word == row.word && (!row.testHook || testHooks)) return row.handler;
  return nullptr;
}

}  // namespace velko::demo
