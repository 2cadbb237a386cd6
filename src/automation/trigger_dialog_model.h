#pragma once
// The "触发器" dialog: the form of one trigger, the rows of the table, and
// what its buttons, check boxes and command drop-down do. Every add, modify
// and delete changes the table at once; the Qt dialog only shows this model.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "automation/trigger_record.h"

namespace velko {

class AliasTable;
class AutomationSwitches;
class TriggerTable;
class UserInterface;

struct TriggerForm {
  std::string className;  // "类别:"
  std::string name;       // "触发器名字:"
  std::string text;       // "出现的字符:"
  std::string command;    // "命令:"
  bool lineStart = false;     // "行首文字"
  bool sideWindow = false;    // "小窗口文字"
  bool classEnabled = false;  // "启动本类触发器": also the new trigger's enabled flag
  bool location = false;      // "地点"
  bool colour = false;        // "颜色"
};

class TriggerDialogModel {
 public:
  TriggerDialogModel(TriggerTable& table, const AliasTable& aliases, UserInterface& ui, AutomationSwitches& switches);

  const TriggerForm& form() const { return m_form; }
  // Name and text arm "增加"; the other fields do not.
  void setName(std::string name);
  void setText(std::string text);
  void setClassName(std::string className) { m_form.className = std::move(className); }
  void setCommand(std::string command) { m_form.command = std::move(command); }
  void setLineStart(bool on) { m_form.lineStart = on; }
  void setSideWindow(bool on) { m_form.sideWindow = on; }
  void setLocation(bool on) { m_form.location = on; }
  void setColour(bool on) { m_form.colour = on; }
  // The box's state without its click (the view syncing the form).
  void setClassEnabled(bool on) { m_form.classEnabled = on; }
  bool addArmed() const { return m_armed; }

  std::optional<std::size_t> selection() const { return m_selection; }
  // Click or double-click on a row loads the form; nullopt clears the selection.
  void select(std::optional<std::size_t> row);
  // The row's check box.
  void setRowEnabled(std::size_t row, bool on);

  // "增加": once per edit. False when nothing was added.
  bool add();
  // "修改" and "删除": nothing without a selection.
  bool modify();
  bool remove();
  // "启动本类触发器" clicked, with the box's new state.
  void classEnabledClicked(bool checked);

  // The alias names for the "命令:" drop-down, in table order; entries
  // without the separator are reported.
  std::vector<std::string> RefillCommands();
  // The same over given stored lines: "%s\r\n命令格式不对" for each entry
  // without the separator, from the seventh on after "错误的命令太多了:(".
  static std::vector<std::string> AliasNames(const std::vector<std::string>& storedLines, UserInterface& ui);

 private:
  std::optional<TriggerRecord> recordFromForm();

  TriggerTable& m_table;
  const AliasTable& m_aliases;
  UserInterface& m_ui;
  AutomationSwitches& m_switches;
  TriggerForm m_form;
  std::optional<std::size_t> m_selection;
  bool m_armed = false;
};

}  // namespace velko
