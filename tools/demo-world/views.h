#pragma once
// Texts and list entries the world shows about players, people and things.

#include <string>
#include <vector>

#include "player_store.h"
#include "protocol_messages.h"
#include "vitals.h"
#include "world.h"

namespace velko::demo::views {

inline constexpr const char* kPrompt = "> ";
inline constexpr const char* kReset = "\033[2;37;0m";

// "张三(zhang)": how a player appears in texts and in every list.
std::string displayName(const PlayerRecord& player);
std::string displayName(const Npc& npc);
std::string displayName(const ItemKind& item);

protocol::ListItem entry(const PlayerRecord& player);
protocol::ListItem entry(const Npc& npc);
protocol::ListItem entry(const ItemKind& item);

// The inventory list, cleared and filled again.
std::string inventoryList(const World& world, const PlayerRecord& player);
// The three HP display lines, each at least 80 bytes, two labels each; the
// value of a label is the six bytes that follow it after one space.
std::string hpLines(const Vitals& vitals);
// The short summary of the status message, "气血:120/120 精力:100/100 ...".
std::string statusText(const Vitals& vitals);
// The vitals as the JSON of a GMCP "Char.Vitals" message.
std::string vitalsJson(const Vitals& vitals);
std::string genderWord(const PlayerRecord& player);  // 男性 / 女性
std::string pronoun(const PlayerRecord& player);     // 他 / 她

}  // namespace velko::demo::views
