/*
 * Records server menu definitions as they arrive and replays them when the same entry is clicked
 * again. A miss in ShowCachedMenu remembers the id and list; begin, base, item and end then
 * collect the matching definition and store it under that key.
 */
#include "protocol/menu_cache.h"

#include <algorithm>

#include "protocol/server_menu_builder.h"

namespace velko {

namespace {

// The list number becomes exactly one character, so it must be 0 to 9: "zhang" in list 2 gives
// "zhang2". ShowCachedMenu relies on this when it cuts the key.
std::string listKey(const std::string& id, int list) { return id + static_cast<char>('0' + list); }

}  // namespace

void MenuCache::begin(const std::string& name, const std::string& id) {
  m_collecting = MenuRecord{};
  // A definition nobody right-clicked for (the server's own, or one for an
  // entry clicked before) has no key and is not recorded.
  if (m_currentId.empty() || id != m_currentId) return;
  m_collecting.id = listKey(id, m_currentList);
  m_collecting.name = name;
}

void MenuCache::base(const std::string& list) {
  std::string& baseItems = m_collecting.baseItems;
  // Joins several base lists with one comma: "a," and "b" give "a,b".
  if (!baseItems.empty() && baseItems.back() != ',') baseItems += ',';
  baseItems += list;
}

void MenuCache::item(const std::string& text, const std::string& command) {
  m_collecting.extraItems.emplace_back(text, command);
}

void MenuCache::end() {
  MenuRecord record = std::move(m_collecting);
  m_collecting = MenuRecord{};
  // An empty id marks a definition begin did not accept. For a key already stored, the first
  // record stays.
  if (record.id.empty() || find(record.id) != nullptr) return;
  // Tested before the new record is added, so the oldest are dropped only once the count has
  // passed the limit.
  if (m_records.size() > kMaxRecords) {
    m_records.erase(m_records.begin(), m_records.begin() + kDroppedRecords);
  }
  m_records.push_back(std::move(record));
}

bool MenuCache::ShowCachedMenu(const std::string& id, int list, ServerMenuBuilder& builder, MenuOwner owner) {
  const MenuRecord* record = find(listKey(id, list));
  if (record == nullptr) {
    m_currentId = id;
    m_currentList = list;
    return false;
  }
  builder.SetServerMenuPoint(builder.pointerPosition());
  // Cuts off the list digit to get the plain id back.
  builder.BeginServerMenu(record->name, record->id.substr(0, record->id.size() - 1));
  builder.AddBaseMenuItems(record->baseItems);
  for (const auto& [text, command] : record->extraItems) builder.AddServerMenuItem(text, command);
  builder.EndServerMenu(owner);
  return true;
}

const MenuCache::MenuRecord* MenuCache::find(const std::string& key) const {
  auto it = std::find_if(m_records.begin(), m_records.end(), [&](const MenuRecord& r) { return r.id == key; });
  return it == m_records.end() ? nullptr : &*it;
}

}  // namespace velko
