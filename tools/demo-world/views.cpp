/*
 * Turns player, item and vital data into the texts and list entries that are sent to clients.
 * Names are built in one place and reused by the list entries, so the text that adds an entry also
 * matches when it is removed. The vitals have three forms: fixed-width lines, a short summary and
 * JSON.
 */
#include "views.h"

#include <cstdio>

#include "common/text_codec.h"

namespace velko::demo::views {

namespace {

// The labels of the HP display, in the order of the vital values.
constexpr const char8_t* kLabels[kVitalCount] = {
    u8"【 精 气 】", u8"【 精 力 】", u8"【 气 血 】", u8"【 内 力 】", u8"【 食 物 】", u8"【 饮 水 】",
};

// label, one space, the value right-aligned in six bytes, "/", the maximum;
// padded to 40 bytes so two of them make a line of 80.
std::string vitalBlock(const Vitals& vitals, std::size_t index) {
  const VitalValue& v = vitals[static_cast<Vital>(index)];
  char value[32];
  // The modulo keeps each number to six digits so the columns hold: 1234567 would show as 234567.
  // An 11-byte label, the space, 6 digits, the slash and 6 more make 25 bytes, so 15 spaces
  // follow.
  std::snprintf(value, sizeof value, " %6d/%-6d", v.current % 1000000, v.maximum % 1000000);
  std::string block = gbk(kLabels[index]) + value;
  if (block.size() < 40) block.append(40 - block.size(), ' ');
  return block;
}

std::string fraction(const VitalValue& v) { return std::to_string(v.current) + "/" + std::to_string(v.maximum); }

}  // namespace

std::string displayName(const PlayerRecord& player) { return player.name + "(" + player.id + ")"; }
std::string displayName(const Npc& npc) { return npc.name + "(" + npc.id + ")"; }
std::string displayName(const ItemKind& item) { return item.name + "(" + item.id + ")"; }

protocol::ListItem entry(const PlayerRecord& player) { return {displayName(player), player.icon}; }
protocol::ListItem entry(const Npc& npc) { return {displayName(npc), npc.icon}; }
protocol::ListItem entry(const ItemKind& item) { return {displayName(item), item.icon}; }

std::string inventoryList(const World& world, const PlayerRecord& player) {
  std::vector<protocol::ListItem> items;
  // Ids the world has no kind for are left out of the list.
  for (const auto& id : player.inventory)
    if (const ItemKind* kind = world.itemKind(id)) items.push_back(entry(*kind));
  return protocol::listClear(protocol::ListId::Inventory) +
         protocol::listAdd(protocol::ListId::Inventory, items);
}

std::string hpLines(const Vitals& vitals) {
  std::string out;
  // Steps by two, so the number of vitals must stay even or the last block would index past the
  // end.
  for (std::size_t i = 0; i < kVitalCount; i += 2)
    out += "\033[32m" + vitalBlock(vitals, i) + vitalBlock(vitals, i + 1) + kReset + "\r\n";
  return out;
}

std::string statusText(const Vitals& vitals) {
  return gbk(u8"气血:") + fraction(vitals[Vital::QiXue]) + gbk(u8" 精力:") + fraction(vitals[Vital::JingLi]) +
         gbk(u8" 内力:") + fraction(vitals[Vital::NeiLi]) + gbk(u8" 食物:") + fraction(vitals[Vital::Food]) +
         gbk(u8" 饮水:") + fraction(vitals[Vital::Water]);
}

std::string vitalsJson(const Vitals& vitals) {
  // One call gives two members, for example "hp":120,"maxhp":120 without a trailing comma; the
  // caller adds the commas between pairs.
  auto pair = [&](const char* name, Vital v) {
    return "\"" + std::string(name) + "\":" + std::to_string(vitals[v].current) + ",\"max" + name +
           "\":" + std::to_string(vitals[v].maximum);
  };
  return "{" + pair("hp", Vital::QiXue) + "," + pair("jingli", Vital::JingLi) + "," + pair("neili", Vital::NeiLi) +
         "," + pair("food", Vital::Food) + "," + pair("water", Vital::Water) + "}";
}

std::string genderWord(const PlayerRecord& player) {
  // Any gender value other than 'f' is shown as male, here and in the pronoun.
  return player.gender == 'f' ? gbk(u8"女性") : gbk(u8"男性");
}

std::string pronoun(const PlayerRecord& player) {
  return player.gender == 'f' ? gbk(u8"她") : gbk(u8"他");
}

}  // namespace velko::demo::views
