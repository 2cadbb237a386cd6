#pragma once
// The rooms of the demo world, the things lying in them and the people who
// live there. Texts are GBK. The fixed part comes from the built-in tables of
// world_data.cpp; what lies on the floor changes while the world runs.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velko::demo {

struct Direction {
  std::string shortWord;  // "n"
  std::string longWord;   // "north", also the word of the exits message
  std::string chinese;    // GBK "北边"
};

// The movement words the world understands, short and long.
const std::vector<Direction>& directions();
// The direction a typed word names, by either form.
const Direction* findDirection(std::string_view word);

struct Exit {
  std::string word;  // long direction word
  std::string target;
};

struct ItemKind {
  std::string id;  // lower-case English id, as typed in commands
  std::string name;
  int icon = 0;
  std::string description;
  int food = 0;   // what eating it adds to 食物; 0: not to be eaten
  int water = 0;  // what drinking it adds to 饮水; 0: not to be drunk
};

struct Npc {
  std::string id;
  std::string name;
  int icon = 0;
  std::string description;
  std::string greeting;
  std::string fightsBack;  // what it does to a player who attacks it
};

struct Room {
  std::string key;
  std::string name;
  std::string description;  // lines separated by CR LF
  std::vector<Exit> exits;
  std::vector<std::string> npcs;   // Npc ids
  std::vector<std::string> items;  // ItemKind ids, oldest first
};

class World {
 public:
  World();  // the built-in world

  static constexpr std::string_view kStartRoom = "square";

  Room* room(std::string_view key);
  const ItemKind* itemKind(std::string_view id) const;
  const Npc* npc(std::string_view id) const;
  // Where the exit with this long word leads, if the room has it.
  std::optional<std::string> exitTarget(const Room& room, std::string_view word) const;
  std::size_t roomCount() const { return m_rooms.size(); }

  // Built-in tables fill the world through these.
  void addRoom(Room room);
  void addItemKind(ItemKind kind);
  void addNpc(Npc npc);

 private:
  std::map<std::string, Room, std::less<>> m_rooms;
  std::map<std::string, ItemKind, std::less<>> m_items;
  std::map<std::string, Npc, std::less<>> m_npcs;
};

// Fills an empty world with the built-in rooms, things and people.
void loadBuiltInWorld(World& world);

}  // namespace velko::demo
