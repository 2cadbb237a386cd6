/*
 * Turns the alias bar's actions into calls on the alias table, the command queue, the message box
 * and the settings. A row is a position in the table, looked up afresh at each call, so one that
 * has gone is noticed. The two menu checks only validate the row and warn; changing the alias is
 * left to the caller. The model holds references, so all four objects must outlive it.
 */
#include "automation/alias_bar_model.h"

#include <cstdlib>

#include "automation/alias_table.h"
#include "automation/automation_settings.h"
#include "common/text_codec.h"
#include "platform/roles/command_queue.h"
#include "platform/user_interface.h"

namespace velko {

AliasBarModel::AliasBarModel(AliasTable& table, CommandQueue& queue, UserInterface& ui, AutomationSettings& settings)
    : m_table(table), m_queue(queue), m_ui(ui), m_settings(settings) {}

void AliasBarModel::runRow(std::size_t row) {
  // The entry is a copy, and a row past the end gives none, so a stale row queues nothing.
  std::optional<AliasEntry> e = m_table.entry(row);
  if (e && !e->command.empty()) m_queue.QueueCommandString(e->command);
}

bool AliasBarModel::checkModify(std::optional<std::size_t> row) {
  if (row && *row < m_table.size()) return true;
  m_ui.messageBox(gbk(u8"请选择要修改的命令!"), "Velko", MessageButtons::Ok, MessageIcon::Warning);
  return false;
}

bool AliasBarModel::checkDelete(std::optional<std::size_t> row) {
  if (row && *row < m_table.size()) return true;
  m_ui.messageBox(gbk(u8"请选择要删除的命令!"), "Velko", MessageButtons::Ok, MessageIcon::Warning);
  return false;
}

void AliasBarModel::clear() { m_table.Clear(); }

std::string AliasBarModel::RunText(const std::string& name) { return gbk(u8"执行 ") + name; }
std::string AliasBarModel::ModifyText(const std::string& name) { return gbk(u8"修改 ") + name; }
std::string AliasBarModel::DeleteText(const std::string& name) { return gbk(u8"删除 ") + name; }

bool AliasBarModel::shownAtStart() const {
  // Text without a leading number counts as hidden, and a nonzero number such as 2 or -1 counts as
  // shown.
  std::string value = m_settings.ReadRegValue("ShowMacroWin");
  return std::strtol(value.c_str(), nullptr, 10) != 0;
}

void AliasBarModel::setShown(bool shown) { m_settings.WriteRegValue("ShowMacroWin", shown ? "1" : "0"); }

}  // namespace velko
