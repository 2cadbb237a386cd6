/*
 * Keeps the editable form of one trigger and turns button presses into changes of the trigger
 * table. Selecting a row copies its record into the form; adding and modifying pack the form back
 * into a record. The selection is only an index and the table can shrink, so modify and remove
 * check it again before use. Adding depends instead on an armed flag, set by edits of name or
 * text.
 */
#include "automation/trigger_dialog_model.h"

#include "automation/alias_table.h"
#include "automation/automation_switches.h"
#include "automation/trigger_table.h"
#include "common/gbk.h"
#include "common/text_codec.h"
#include "platform/user_interface.h"

namespace velko {

namespace {
constexpr int kBadEntriesBeforeComplaint = 6;

void warn(UserInterface& ui, const std::string& text) {
  ui.messageBox(text, "Velko", MessageButtons::Ok, MessageIcon::Warning);
}
}  // namespace

TriggerDialogModel::TriggerDialogModel(TriggerTable& table, const AliasTable& aliases, UserInterface& ui,
                                       AutomationSwitches& switches)
    : m_table(table), m_aliases(aliases), m_ui(ui), m_switches(switches) {}

void TriggerDialogModel::setName(std::string name) {
  m_form.name = std::move(name);
  m_armed = true;
}

void TriggerDialogModel::setText(std::string text) {
  m_form.text = std::move(text);
  m_armed = true;
}

// Clearing the selection, or passing a row past the end, leaves the form's fields as they were.
// Loading a row does not arm an add.
void TriggerDialogModel::select(std::optional<std::size_t> row) {
  if (row && *row >= m_table.size()) row.reset();
  m_selection = row;
  if (!row) return;
  const TriggerRecord& r = m_table.at(*row);
  m_form.className = std::string(r.className());
  m_form.name = std::string(r.name());
  m_form.text = std::string(r.text());
  m_form.command = std::string(r.command());
  m_form.lineStart = r.lineStart != 0;
  m_form.sideWindow = r.sideWindow != 0;
  m_form.location = r.location != 0;
  m_form.colour = r.colour != 0;
  m_form.classEnabled = r.enabled != 0;
}

void TriggerDialogModel::setRowEnabled(std::size_t row, bool on) { m_table.SetEnabled(row, on); }

std::optional<TriggerRecord> TriggerDialogModel::recordFromForm() {
  // Counted in bytes, not characters: the longest command accepted is one byte short of the
  // field's width.
  if (m_form.command.size() >= TriggerRecord::kCommandWidth) {
    warn(m_ui, gbk(u8"命令太长了, 触发器的命令最多255个字节!"));
    return std::nullopt;
  }
  TriggerRecord r;
  // The class is cut to 20 bytes, never inside a character; name and text
  // are held to their widths by the fields.
  r.setClassName(m_form.className);
  r.setName(m_form.name);
  r.setText(m_form.text);
  r.setCommand(m_form.command);
  r.lineStart = m_form.lineStart;
  r.sideWindow = m_form.sideWindow;
  r.location = m_form.location;
  r.colour = m_form.colour;
  r.enabled = m_form.classEnabled;
  return r;
}

bool TriggerDialogModel::add() {
  if (!m_armed) return false;
  std::optional<TriggerRecord> r = recordFromForm();
  if (!r) return false;
  if (!m_table.Add(*r)) {
    warn(m_ui, gbk(u8"触发器加入出错了!!!"));
    return false;
  }
  // Disarmed only on success, so a refused add can be tried again without another edit.
  m_armed = false;
  return true;
}

bool TriggerDialogModel::modify() {
  if (!m_selection || *m_selection >= m_table.size()) return false;
  std::optional<TriggerRecord> r = recordFromForm();
  if (!r) return false;
  return m_table.Replace(*m_selection, *r);
}

bool TriggerDialogModel::remove() {
  if (!m_selection || *m_selection >= m_table.size()) return false;
  // The index is saved and the selection dropped first, so it cannot go on naming whatever row
  // holds that index afterwards.
  std::size_t row = *m_selection;
  m_selection.reset();
  return m_table.Remove(row);
}

void TriggerDialogModel::classEnabledClicked(bool checked) {
  m_form.classEnabled = checked;
  if (!m_form.className.empty()) {
    // Compared with the class as an add would store it (cut to 20 bytes).
    m_table.SetClassEnabled(gbktext::truncate(m_form.className, TriggerRecord::kClassWidth - 1), checked);
  }
  // One-way: ticking also turns triggers on as a whole, even with an empty class name; unticking
  // leaves that switch alone.
  if (checked) m_switches.SetTriggersEnabled(true);
}

std::vector<std::string> TriggerDialogModel::RefillCommands() { return AliasNames(m_aliases.storedLines(), m_ui); }

std::vector<std::string> TriggerDialogModel::AliasNames(const std::vector<std::string>& storedLines,
                                                        UserInterface& ui) {
  std::vector<std::string> names;
  int bad = 0;
  for (const std::string& line : storedLines) {
    std::size_t sep = line.find(AliasTable::Separator());
    if (sep == std::string::npos) {
      // Eight malformed entries give ten messages: one each for the first six, two each for the
      // seventh and eighth.
      if (++bad > kBadEntriesBeforeComplaint) warn(ui, gbk(u8"错误的命令太多了:("));
      warn(ui, line + gbk(u8"\r\n命令格式不对"));
      continue;
    }
    names.push_back(line.substr(0, sep));
  }
  return names;
}

}  // namespace velko
