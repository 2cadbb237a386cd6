/*
 * Keeps the characters in a map by id and moves them to and from a text file of one line each.
 * load puts each record line into m_players or m_unreadLines, and save writes both back, so load
 * has to come before the first save or the file's old content is lost. encode and decode must
 * agree on the eight fields and their order.
 */
#include "player_store.h"

#include <charconv>
#include <fstream>
#include <system_error>

namespace velko::demo {

namespace {

// Empty parts are kept: "a,,b" gives three, and an empty text gives one. The parts point into
// text, which must outlive them.
std::vector<std::string_view> split(std::string_view text, char sep) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    std::size_t p = text.find(sep, start);
    if (p == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, p - start));
    start = p + 1;
  }
}

// Fields never hold TAB or a line end: input lines lose their control bytes
// before they reach a record. This keeps a hand-edited file from breaking that.
std::string clean(std::string_view text) {
  std::string out;
  // The cast matters where char is signed: GBK bytes from 0x80 up would otherwise be negative and
  // get dropped.
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x20) out += c;
  return out;
}

}  // namespace

PlayerStore::PlayerStore(std::filesystem::path folder) : m_folder(std::move(folder)) {}

bool PlayerStore::load() {
  m_players.clear();
  m_unreadLines.clear();
  std::error_code ec;
  if (!std::filesystem::exists(filePath(), ec)) return true;
  std::ifstream in(filePath(), std::ios::binary);
  if (!in) return false;
  std::string line;
  bool first = true;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (first) {
      first = false;
      if (line == kMagic) continue;
    }
    if (line.empty()) continue;
    PlayerRecord record;
    // Of two lines with the same id the first counts; the other is kept as an unread line.
    if (decode(line, record) && !m_players.count(record.id))
      m_players.emplace(record.id, std::move(record));
    else
      m_unreadLines.push_back(line);
  }
  return true;
}

bool PlayerStore::save() const {
  std::error_code ec;
  std::filesystem::create_directories(m_folder, ec);
  std::filesystem::path tmp = filePath();
  tmp += ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << kMagic << '\n';
    for (const auto& [id, record] : m_players) out << encode(record) << '\n';
    for (const auto& line : m_unreadLines) out << line << '\n';
    out.flush();
    if (!out) return false;
  }
  // The inner block has closed the file by now. Renaming over the old file only after a full write
  // keeps that one intact if writing fails.
  std::filesystem::rename(tmp, filePath(), ec);
  return !ec;
}

// The pointer stays valid while others are added, as a map does not move its entries; load ends
// it.
PlayerRecord* PlayerStore::find(std::string_view id) {
  auto it = m_players.find(id);
  return it == m_players.end() ? nullptr : &it->second;
}

bool PlayerStore::add(PlayerRecord record) {
  if (m_players.count(record.id)) return false;
  std::string id = record.id;
  m_players.emplace(id, std::move(record));
  return true;
}

std::string PlayerStore::encode(const PlayerRecord& r) {
  std::string inventory;
  for (const auto& item : r.inventory) {
    if (!inventory.empty()) inventory += ',';
    inventory += clean(item);
  }
  return clean(r.id) + '\t' + clean(r.name) + '\t' + r.gender + '\t' + std::to_string(r.icon) +
         '\t' + clean(r.room) + '\t' + clean(r.passwordRecord) + '\t' + inventory + '\t' +
         clean(r.profile);
}

bool PlayerStore::decode(std::string_view line, PlayerRecord& r) {
  auto f = split(line, '\t');
  if (f.size() != 8 || f[0].empty() || f[1].empty() || f[2].size() != 1 || f[5].empty())
    return false;
  if (f[2][0] != 'm' && f[2][0] != 'f') return false;
  int icon = 0;
  auto [end, ec] = std::from_chars(f[3].data(), f[3].data() + f[3].size(), icon);
  if (ec != std::errc() || end != f[3].data() + f[3].size() || icon < 0) return false;
  // r is filled only after the checks have passed, so a refused line leaves it untouched.
  r.id = f[0];
  r.name = f[1];
  r.gender = f[2][0];
  r.icon = icon;
  r.room = f[4];
  r.passwordRecord = f[5];
  r.inventory.clear();
  if (!f[6].empty())
    for (auto item : split(f[6], ','))
      if (!item.empty()) r.inventory.emplace_back(item);
  r.profile = f[7];
  return true;
}

}  // namespace velko::demo
