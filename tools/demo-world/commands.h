#pragma once
// The commands players type, one handler each, found through one table.

#include <string_view>

#include "game.h"
#include "targets.h"

namespace velko::demo {

struct CommandContext {
  Game& game;
  Session& session;
  PlayerRecord& player;
  std::string_view args;  // the text after the command word, trimmed
};

using CommandHandler = void (*)(CommandContext&);

// The handler of a command word; the test hooks only when they are switched on.
CommandHandler findCommand(std::string_view word, bool testHooks);

// Moves the player through the exit with this long direction word.
void movePlayer(CommandContext& ctx, const Direction& direction);

// The resident of the player's room, or the player there, whom the name means.
const Npc* findNpcHere(CommandContext& ctx, const TargetName& target);
PlayerRecord* findPlayerHere(CommandContext& ctx, const TargetName& target, bool includeSelf);

void cmdLook(CommandContext& ctx);
void cmdGet(CommandContext& ctx);
void cmdDrop(CommandContext& ctx);
void cmdGive(CommandContext& ctx);
void cmdInventory(CommandContext& ctx);

void cmdSay(CommandContext& ctx);
void cmdTell(CommandContext& ctx);
void cmdChat(CommandContext& ctx);
void cmdWho(CommandContext& ctx);
void cmdFinger(CommandContext& ctx);

void cmdHp(CommandContext& ctx);
void cmdAttack(CommandContext& ctx);
void cmdEat(CommandContext& ctx);
void cmdDrink(CommandContext& ctx);
void cmdScore(CommandContext& ctx);
void cmdSkills(CommandContext& ctx);
void cmdHelp(CommandContext& ctx);
void cmdQuit(CommandContext& ctx);
void cmdIcon(CommandContext& ctx);

void cmdActionAvailable(CommandContext& ctx);
void cmdClientTell(CommandContext& ctx);
void cmdProfile(CommandContext& ctx);

void cmdTerminal(CommandContext& ctx);
void cmdLongLine(CommandContext& ctx);
void cmdCompression(CommandContext& ctx);

void cmdInject(CommandContext& ctx);
void cmdInjectTo(CommandContext& ctx);

}  // namespace velko::demo
