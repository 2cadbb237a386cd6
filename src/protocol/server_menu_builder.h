#pragma once
// The server's pop-up menus. A definition ("mbegi", "mbase", "mitem",
// "mendd") names the menu and the thing it acts on, refers to base entries
// the server sent once before ("mbadd") and adds items of its own; at its end
// the menu pops up where the player right-clicked. Choosing item i runs
// GetServerMenuCommand(i).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/menu_presenter.h"

namespace velko {

class UserInterface;

class ServerMenuBuilder {
 public:
  ServerMenuBuilder(MenuPresenter& presenter, UserInterface& ui);

  // A new, empty menu for the thing `id` called `name`; the one before is dropped.
  void BeginServerMenu(const std::string& name, const std::string& id);
  // "$U" in the text becomes the menu's name, "$u" in the command its id.
  void AddServerMenuItem(const std::string& text, const std::string& command);
  // The base entry with this 0-based index, when there is one of the form
  // "text;command"; otherwise nothing.
  void AddBaseMenuItem(int index);
  // Each number of a list like "1,2," that a "," follows: AddBaseMenuItem(number - 1).
  void AddBaseMenuItems(std::string_view list);
  // A base entry ("text;command") for later menus; kept for the whole run.
  void AddBaseEntry(const std::string& entry);
  // Pops the menu up at the stored point (the pointer's position when no
  // point was stored yet). A menu that cannot pop up says so in a message box.
  void EndServerMenu(MenuOwner owner);

  void SetServerMenuPoint(ScreenPoint point);
  ScreenPoint pointerPosition() const { return m_presenter.pointerPosition(); }

  // The command of item `index` of the current menu; nothing beyond its items.
  std::optional<std::string> GetServerMenuCommand(std::size_t index) const;

  const std::vector<std::string>& itemTexts() const { return m_texts; }
  const std::vector<std::string>& baseEntries() const { return m_baseEntries; }

 private:
  MenuPresenter& m_presenter;
  UserInterface& m_ui;
  std::vector<std::string> m_baseEntries;
  std::string m_name;
  std::string m_id;
  std::vector<std::string> m_texts;
  std::vector<std::string> m_commands;
  std::optional<ScreenPoint> m_point;
};

}  // namespace velko
