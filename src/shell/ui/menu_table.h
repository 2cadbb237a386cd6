#pragma once
// The frame's menus as a table: one row per item, found again by its key
// when the subsystems wire their commands.

#include <optional>
#include <string_view>
#include <vector>

namespace velko {

// Every item of the frame's menus, in the order of the table. The wiring code
// names items by these, so a misspelt item does not compile.
enum class MenuKey {
  Separator,  // a separator row of the table, never an item
  Login,
  Logout,
  Disconnect,
  Proxy,
  SiteEditor,
  NewWindow,
  Log,
  Exit,
  Copy,
  SaveText,
  SaveAnsi,
  Clear,
  FormattedSend,
  Look,
  Say,
  Tell,
  Who,
  Score,
  Skills,
  Inventory,
  Hp,
  TriggersOn,
  TriggerDialog,
  LoadTriggers,
  TimerDialog,
  AddAlias,
  LoadAliases,
  FunctionKeys,
  ScriptEditor,
  AliasBar,
  StatusPanel,
  PublicWindow,
  RelatedWindow,
  ToolBar,
  StatusBar,
  SystemConfig,
  AnsiColours,
  Font,
  Background,
  QqSettings,
  Help,
  History,
  Bbs,
  Update,
  LoadSkin,  // "装入自定义界面", in the appearance submenu the frame adds
};

struct MenuItemRow {
  MenuKey key;
  const char* name;      // the action's object name, stable across versions
  const char* menu;      // top-level menu title (UTF-8)
  const char16_t* text;  // item text as the program shows it, "\t" before the shortcut text
  const char* shortcut;  // key sequence actually bound ("" for none)
  bool checkable;
};

// Rows in display order; a row of MenuKey::Separator is a separator in its menu.
const std::vector<MenuItemRow>& FrameMenuTable();

// The key of the row with that object name (quick commands share their names
// with their menu items); nullopt for none.
std::optional<MenuKey> MenuKeyNamed(std::string_view name);

}  // namespace velko
