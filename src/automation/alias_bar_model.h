#pragma once
// What the alias bar does beside drawing: run a row, the checks of its menu,
// clearing, and its visibility, kept as the registry value "ShowMacroWin".

#include <cstddef>
#include <optional>
#include <string>

namespace velko {

class AliasTable;
class AutomationSettings;
class CommandQueue;
class UserInterface;

class AliasBarModel {
 public:
  AliasBarModel(AliasTable& table, CommandQueue& queue, UserInterface& ui, AutomationSettings& settings);

  AliasTable& table() { return m_table; }

  // Double-click: queues the row's command string when it is not empty.
  void runRow(std::size_t row);
  // The menu items "修改 %s" / "删除 %s" without a row say so and return false.
  bool checkModify(std::optional<std::size_t> row);
  bool checkDelete(std::optional<std::size_t> row);
  void clear();
  // The menu texts with the row's name.
  static std::string RunText(const std::string& name);
  static std::string ModifyText(const std::string& name);
  static std::string DeleteText(const std::string& name);

  // "ShowMacroWin": read as a decimal number, missing reads as 0.
  bool shownAtStart() const;
  void setShown(bool shown);

 private:
  AliasTable& m_table;
  CommandQueue& m_queue;
  UserInterface& m_ui;
  AutomationSettings& m_settings;
};

}  // namespace velko
