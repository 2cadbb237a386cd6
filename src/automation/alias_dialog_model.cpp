/*
 * Carries one alias dialog from opening to closing. Opening fills the public fields and starts the
 * countdown; the view edits the fields, and then a confirm, a cancel or the countdown's end closes
 * the dialog. Only a confirm touches the table, at the row remembered from opening. A confirm that
 * fails validation leaves the dialog open with its countdown still running.
 */
#include "automation/alias_dialog_model.h"

#include "automation/alias_table.h"
#include "common/text_codec.h"
#include "platform/roles/command_input_control.h"
#include "platform/user_interface.h"

namespace velko {

AliasDialogModel::AliasDialogModel(AliasTable& table, CommandInputControl& commandInput, UserInterface& ui,
                                   Scheduler& scheduler)
    : m_table(table),
      m_commandInput(commandInput),
      m_ui(ui),
      m_countdown(scheduler, kCountdownTimerId),
      m_title(Title()) {}

const std::string& AliasDialogModel::Title() { return gbk(u8"加入一条指令并定义别名"); }

void AliasDialogModel::open(AliasDialogMode mode, std::optional<std::size_t> row) {
  m_mode = mode;
  // Adding ignores a row passed in, so the fields start empty.
  m_row = mode == AliasDialogMode::Add ? std::nullopt : row;
  name.clear();
  command.clear();
  if (m_row) {
    if (std::optional<AliasEntry> e = m_table.entry(*m_row)) {
      name = e->name;
      command = e->command;
    }
  }
  // An earlier countdown may have left its own text in the title.
  m_title = Title();
  m_open = true;
  // Both callbacks hold this object's address, so it must not move or go away while the countdown
  // can still call them.
  m_countdown.start(
      Title(),
      [this](const std::string& t) {
        m_title = t;
        m_onTitleChanged.notify(t);
      },
      [this] {
        // Cleared before the signal, so a listener that asks isOpen() already gets false.
        m_open = false;
        m_onExpired.notify();
      });
}

std::string AliasDialogModel::confirmText() const {
  switch (m_mode) {
    case AliasDialogMode::Modify: return gbk(u8"修改");
    case AliasDialogMode::Delete: return gbk(u8"删除");
    case AliasDialogMode::Add: break;
  }
  return gbk(u8"加入");
}

bool AliasDialogModel::confirm() {
  // The fields of a delete are read-only, so the check would only keep an
  // alias with an empty name (a file can hold one) from ever being deleted.
  if (m_mode != AliasDialogMode::Delete && (name.empty() || command.empty())) {
    m_ui.messageBox(gbk(u8"别名和命令都不能为空"), "Velko", MessageButtons::Ok, MessageIcon::Warning);
    return false;
  }
  // The countdown is stopped and the dialog marked closed before the table changes, because the
  // table notifies its listeners from inside the calls below.
  m_countdown.stop();
  m_open = false;
  m_commandInput.focusInput();
  switch (m_mode) {
    case AliasDialogMode::Add: m_table.AddAlias(name, command); break;
    case AliasDialogMode::Modify:
      if (m_row) m_table.ModifyAlias(*m_row, name, command);
      break;
    case AliasDialogMode::Delete:
      if (m_row) m_table.RemoveAlias(*m_row);
      break;
  }
  return true;
}

void AliasDialogModel::cancel() {
  m_countdown.stop();
  m_open = false;
}

}  // namespace velko
