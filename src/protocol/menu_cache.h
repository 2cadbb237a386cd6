#pragma once
// Server menus remembered per list entry. A right-click on an entry whose
// menu is not known yet makes it the current entry; the definition the
// server sends in answer is recorded under the entry's id and list, and the
// next right-click on the same entry of the same list shows it at once.
// Only while the site's cache option is on does anyone call this.

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "protocol/menu_presenter.h"

namespace velko {

class ServerMenuBuilder;

class MenuCache {
 public:
  // One recorded definition. The key is the entry's id followed by its
  // list's digit; base numbers each followed by ","; the definition's own
  // items as they came, before "$U" and "$u" are replaced.
  struct MenuRecord {
    std::string id;
    std::string name;
    std::string baseItems;
    std::vector<std::pair<std::string, std::string>> extraItems;
  };

  // The cache keeps about this many records: past it, the oldest go.
  static constexpr std::size_t kMaxRecords = 800;
  static constexpr std::size_t kDroppedRecords = 100;

  // Recording of one definition ("mbegi" ... "mendd"). Only a definition
  // for the current entry is recorded.
  void begin(const std::string& name, const std::string& id);
  void base(const std::string& list);
  void item(const std::string& text, const std::string& command);
  void end();

  // The right-click on entry `id` of list `list` (0 location, 1 inventory):
  // a recorded menu is rebuilt in the builder and pops up at the pointer, and
  // the result is true; otherwise the entry becomes the current one.
  bool ShowCachedMenu(const std::string& id, int list, ServerMenuBuilder& builder, MenuOwner owner);

  const std::vector<MenuRecord>& records() const { return m_records; }

 private:
  const MenuRecord* find(const std::string& key) const;

  std::vector<MenuRecord> m_records;
  std::string m_currentId;
  int m_currentList = 0;
  MenuRecord m_collecting;
};

}  // namespace velko
