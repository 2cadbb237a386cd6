/*
 * Holds the demo world in three ordered maps, which the constructor fills through loadBuiltInWorld
 * and the add methods, and answers lookups by exact text. A typed "n" matches a Direction in
 * findDirection, whose long word "north" is the form exitTarget compares; the target it returns is
 * in turn a key for room(). Lookups that find nothing give null or an empty optional.
 */
#include "world.h"

#include "common/text_codec.h"

namespace velko::demo {

const std::vector<Direction>& directions() {
  // Converted to GBK once, on the first call; the pointers findDirection hands out point into this
  // list and stay valid.
  static const std::vector<Direction> kDirections = {
      {"n", "north", gbk(u8"北边")},       {"s", "south", gbk(u8"南边")},
      {"e", "east", gbk(u8"东边")},        {"w", "west", gbk(u8"西边")},
      {"ne", "northeast", gbk(u8"东北")},  {"nw", "northwest", gbk(u8"西北")},
      {"se", "southeast", gbk(u8"东南")},  {"sw", "southwest", gbk(u8"西南")},
      {"u", "up", gbk(u8"上面")},          {"d", "down", gbk(u8"下面")},
      {"enter", "enter", gbk(u8"里面")},   {"out", "out", gbk(u8"外面")},
  };
  return kDirections;
}

const Direction* findDirection(std::string_view word) {
  for (const auto& d : directions())
    if (d.shortWord == word || d.longWord == word) return &d;
  return nullptr;
}

World::World() { loadBuiltInWorld(*this); }

Room* World::room(std::string_view key) {
  auto it = m_rooms.find(key);
  return it == m_rooms.end() ? nullptr : &it->second;
}

const ItemKind* World::itemKind(std::string_view id) const {
  auto it = m_items.find(id);
  return it == m_items.end() ? nullptr : &it->second;
}

const Npc* World::npc(std::string_view id) const {
  auto it = m_npcs.find(id);
  return it == m_npcs.end() ? nullptr : &it->second;
}

std::optional<std::string> World::exitTarget(const Room& room, std::string_view word) const {
  for (const auto& e : room.exits)
    if (e.word == word) return e.target;
  return std::nullopt;
}

void World::addRoom(Room room) {
  // A second room with the same key replaces the first.
  std::string key = room.key;
  m_rooms[key] = std::move(room);
}

void World::addItemKind(ItemKind kind) {
  std::string id = kind.id;
  m_items[id] = std::move(kind);
}

void World::addNpc(Npc npc) {
  std::string id = npc.id;
  m_npcs[id] = std::move(npc);
}

}  // namespace velko::demo
