#pragma once
// The characters of the demo world, kept in one small text file of its own
// ("players.txt" in the data folder). One character per line, fields split by
// TAB; the password is stored only as its salted hash. Lines this version
// cannot read are kept and written back unchanged, so a damaged line loses
// nothing else.

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace velko::demo {

struct PlayerRecord {
  std::string id;        // lower-case English name
  std::string name;      // GBK Chinese name
  char gender = 'm';     // 'm' or 'f'
  int icon = 0;
  std::string room;
  std::string passwordRecord;  // PasswordHash record
  std::vector<std::string> inventory;  // ItemKind ids, oldest first
  std::string profile;   // the key=value; profile text of the client
};

class PlayerStore {
 public:
  static constexpr std::string_view kFileName = "players.txt";
  static constexpr std::string_view kMagic = "velko-demo-world players 1";

  explicit PlayerStore(std::filesystem::path folder);

  // Reads the file; a missing file is an empty store. False only when the file
  // exists and cannot be read.
  bool load();
  // Writes the whole store through a temporary file; false when that fails.
  bool save() const;

  PlayerRecord* find(std::string_view id);
  // Adds a new character; false when the id is taken.
  bool add(PlayerRecord record);
  std::size_t size() const { return m_players.size(); }
  std::filesystem::path filePath() const { return m_folder / kFileName; }

  static std::string encode(const PlayerRecord& record);
  static bool decode(std::string_view line, PlayerRecord& record);

 private:
  std::filesystem::path m_folder;
  std::map<std::string, PlayerRecord, std::less<>> m_players;
  std::vector<std::string> m_unreadLines;
};

}  // namespace velko::demo
