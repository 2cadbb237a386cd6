#include "views.h"

#include <cstdio>

#include "common/text_codec.h"

namespace velko::demo::views {

namespace {

// Fixed vital values: the demo world has no fighting that would change them.
struct Vital {
  const char8_t* label;
  int current;
  int maximum;
};

constexpr Vital kVitals[] = {
    {u8"【 精 气 】", 100, 100}, {u8"【 精 力 】", 100, 100}, {u8"【 气 血 】", 120, 120},
    {u8"【 内 力 】", 50, 50},   {u8"【 食 物 】", 250, 300}, {u8"【 饮 水 】", 240, 300},
};

// label, one space, the value right-aligned in six bytes, "/", the maximum;
// padded to 40 bytes so two of them make a line of 80.
std::string vitalBlock(const Vital& v) {
  char value[32];
  std::snprintf(value, sizeof value, " %6d/%-6d", v.current, v.maximum);
  std::string block = gbk(v.label) + value;
  if (block.size() < 40) block.append(40 - block.size(), ' ');
  return block;
}

}  // namespace

std::string displayName(const PlayerRecord& player) { return player.name + "(" + player.id + ")"; }
std::string displayName(const Npc& npc) { return npc.name + "(" + npc.id + ")"; }
std::string displayName(const ItemKind& item) { return item.name + "(" + item.id + ")"; }

protocol::ListItem entry(const PlayerRecord& player) { return {displayName(player), player.icon}; }
protocol::ListItem entry(const Npc& npc) { return {displayName(npc), npc.icon}; }
protocol::ListItem entry(const ItemKind& item) { return {displayName(item), item.icon}; }

std::string inventoryList(const World& world, const PlayerRecord& player) {
  std::vector<protocol::ListItem> items;
  for (const auto& id : player.inventory)
    if (const ItemKind* kind = world.itemKind(id)) items.push_back(entry(*kind));
  return protocol::listClear(protocol::ListId::Inventory) +
         protocol::listAdd(protocol::ListId::Inventory, items);
}

std::string hpLines(const PlayerRecord&) {
  std::string out;
  for (std::size_t i = 0; i < std::size(kVitals); i += 2)
    out += "\033[32m" + vitalBlock(kVitals[i]) + vitalBlock(kVitals[i + 1]) + kReset + "\r\n";
  return out;
}

std::string statusText(const PlayerRecord&) {
  return gbk(u8"气血:120/120 精气:100/100 内力:50/50");
}

std::string genderWord(const PlayerRecord& player) {
  return player.gender == 'f' ? gbk(u8"女性") : gbk(u8"男性");
}

std::string pronoun(const PlayerRecord& player) {
  return player.gender == 'f' ? gbk(u8"她") : gbk(u8"他");
}

}  // namespace velko::demo::views
