#pragma once
// The frame's menus as a table: one row per item, found again by its key
// when the subsystems wire their commands.

#include <QString>
#include <vector>

namespace velko {

struct MenuItemRow {
  const char* key;       // stable key used by the wiring code
  const char* menu;      // top-level menu title (UTF-8)
  const char16_t* text;  // item text as the program shows it, "\t" before the shortcut text
  const char* shortcut;  // key sequence actually bound ("" for none)
  bool checkable;
};

// Rows in display order; a row whose key is "-" is a separator in its menu.
const std::vector<MenuItemRow>& FrameMenuTable();

}  // namespace velko
