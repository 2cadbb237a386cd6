#pragma once
// What the status panel needs of the server's menus: a right-click asks the
// server which actions an entry offers ("actionavailable"), and its answer
// opens at the point of the click, unless a menu recorded for that id earlier
// can open at once.

#include <string>

#include "protocol/menu_presenter.h"

namespace velko {

class StatusPanelMenus {
 public:
  virtual ~StatusPanelMenus() = default;
  // Opens the recorded menu of this id and list (0 location, 1 inventory)
  // at the pointer at once; false when none is recorded.
  virtual bool showCachedMenu(const std::string& id, int list) = 0;
  // Where the next menu from the server opens (screen coordinates).
  virtual void setMenuPoint(ScreenPoint at) = 0;
};

}  // namespace velko
