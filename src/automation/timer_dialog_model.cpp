/*
 * Holds the timer table, the dialog's form fields and the cycle that sends commands. StartTimers
 * registers a repeating callback on the scheduler; each call runs tick, which turns the tick count
 * into a position in the cycle and queues the matching row's command. Adding, modifying, deleting
 * or loading rows ends in edited, which raises the generation and notifies the view, while a new
 * selection, run state or status line only notifies.
 */
#include "automation/timer_dialog_model.h"

#include <cstdio>

#include "automation/file_outcome_message.h"
#include "automation/timer_file.h"
#include "common/gbk.h"
#include "common/text_codec.h"
#include "platform/roles/command_queue.h"
#include "platform/scheduler.h"
#include "platform/user_interface.h"

namespace velko {

namespace {
void warn(UserInterface& ui, const std::string& text) {
  ui.messageBox(text, "Velko", MessageButtons::Ok, MessageIcon::Warning);
}
}  // namespace

TimerDialogModel::TimerDialogModel(Scheduler& scheduler, CommandQueue& queue, UserInterface& ui)
    : m_scheduler(scheduler), m_queue(queue), m_ui(ui), m_title(gbk(u8"定时器")) {}

// The tick callback captures this, so it has to be stopped before the object goes.
TimerDialogModel::~TimerDialogModel() { m_scheduler.stopTimer(kTickTimerId); }

void TimerDialogModel::changed() {
  m_onChanged.notify();
}

void TimerDialogModel::edited() {
  ++m_generation;
  changed();
}

// rows must not be the table's own list, as a vector cannot insert a range of itself. New rows go
// to the end, so the selected index still names the same row.
void TimerDialogModel::appendRows(const std::vector<TimerRow>& rows) {
  m_table.rows.insert(m_table.rows.end(), rows.begin(), rows.end());
  edited();
}

bool TimerDialogModel::setCycleLength(int units) {
  if (units < 1) {
    warn(m_ui, gbk(u8"执行周期至少为1个单位时间!"));
    return false;
  }
  // Setting the same value again does not count as an edit.
  if (m_table.cycleLength != units) ++m_generation;
  m_table.cycleLength = units;
  return true;
}

bool TimerDialogModel::setUnitLength(int ms) {
  if (ms < 1) {
    warn(m_ui, gbk(u8"单位时间至少为1毫秒!"));
    return false;
  }
  if (m_table.unitLengthMs != ms) ++m_generation;
  m_table.unitLengthMs = ms;
  return true;
}

std::string TimerDialogModel::RowText(const TimerEntry& entry) {
  char unit[24];
  std::snprintf(unit, sizeof unit, "%d", static_cast<int>(entry.unit));
  return std::string(entry.command()) + gbk(u8" 在") + unit + gbk(u8"单位时间执行");
}

bool TimerDialogModel::commandFits(const std::string& command) {
  // Strictly less, which leaves a byte of the field for a terminator. Bytes are counted, so a
  // two-byte GBK character takes two.
  if (command.size() < TimerEntry::kCommandWidth) return true;
  warn(m_ui, gbk(u8"命令太长了, 定时器的命令最多127个字节!"));
  return false;
}

void TimerDialogModel::select(std::optional<std::size_t> row) {
  // A row out of range counts as no selection, and the form then keeps its contents.
  if (row && *row >= m_table.rows.size()) row.reset();
  m_selection = row;
  if (row) {
    const TimerEntry& e = m_table.rows[*row].entry;
    m_formUnit = e.unit;
    m_formCommand = std::string(e.command());
  }
  changed();
}

void TimerDialogModel::activate(std::size_t row) {
  if (row >= m_table.rows.size()) return;
  // select overwrites the form first, so the command queued below is the row's and not one typed
  // before. The row's tick mark plays no part.
  select(row);
  if (!m_formCommand.empty()) m_queue.QueueCommandString(m_formCommand);
}

void TimerDialogModel::setTicked(std::size_t row, bool ticked) {
  if (row < m_table.rows.size()) m_table.rows[row].ticked = ticked;
}

bool TimerDialogModel::addEntry() {
  if (m_formCommand.empty()) {
    warn(m_ui, gbk(u8"输入的命令不能为空!"));
    return false;
  }
  // Checked before the table is touched, so a refused entry leaves no row behind.
  if (!commandFits(m_formCommand)) return false;
  TimerRow row;
  row.entry.unit = m_formUnit;
  row.entry.setCommand(m_formCommand);
  m_table.rows.push_back(row);
  edited();
  return true;
}

bool TimerDialogModel::modifyEntry() {
  // modifyEntry accepts an empty command, unlike addEntry; tick then treats that row as waiting.
  if (!m_selection || *m_selection >= m_table.rows.size()) {
    warn(m_ui, gbk(u8"请选择要修改的命令!"));
    return false;
  }
  if (!commandFits(m_formCommand)) return false;
  TimerEntry& e = m_table.rows[*m_selection].entry;
  e.unit = m_formUnit;
  e.setCommand(m_formCommand);
  edited();
  return true;
}

bool TimerDialogModel::deleteEntry() {
  if (!m_selection || *m_selection >= m_table.rows.size()) {
    warn(m_ui, gbk(u8"请选择要删除的命令!"));
    return false;
  }
  m_table.rows.erase(m_table.rows.begin() + static_cast<std::ptrdiff_t>(*m_selection));
  // After the erase the index would name the following row or none, so it is dropped before
  // listeners are told.
  m_selection.reset();
  edited();
  return true;
}

void TimerDialogModel::clearEntries() {
  m_table.rows.clear();
  m_selection.reset();
  edited();
}

void TimerDialogModel::runNow() {
  if (!m_formCommand.empty()) m_queue.QueueCommandString(m_formCommand);
}

bool TimerDialogModel::StartTimers() {
  // A cycle already running and an empty table are refused without a message.
  if (m_running || m_table.rows.empty()) return false;
  // A file may bring values the form never lets through.
  if (m_table.cycleLength < 1) {
    warn(m_ui, gbk(u8"执行周期至少为1个单位时间!"));
    return false;
  }
  if (m_table.unitLengthMs < 1) {
    warn(m_ui, gbk(u8"单位时间至少为1毫秒!"));
    return false;
  }
  // Each start counts from 0, so the first tick serves position 0.
  m_tickCount = 0;
  m_running = true;
  m_title = gbk(u8"定时器活动状态");
  m_scheduler.startTimer(kTickTimerId, m_table.unitLengthMs, true, [this] { tick(); });
  m_onRunState.notify(true);
  changed();
  return true;
}

void TimerDialogModel::StopTimers() {
  if (!m_running) return;
  m_running = false;
  m_scheduler.stopTimer(kTickTimerId);
  m_title = gbk(u8"定时器暂停状态");
  m_onRunState.notify(false);
  changed();
}

void TimerDialogModel::tick() {
  if (m_table.cycleLength < 1) return;  // never reached through the form; a guard for the division
  // With a cycle of 10, tick 23 gives position 3. A row whose unit lies outside 0 to cycleLength -
  // 1 is never matched.
  const int position = static_cast<int>(m_tickCount % m_table.cycleLength);
  const TimerRow* hit = nullptr;
  for (const TimerRow& row : m_table.rows) {
    if (row.entry.unit == position) {
      hit = &row;
      // The first row with this unit settles the tick; a later one with the same unit is not
      // considered, even if the first is unticked.
      break;
    }
  }
  char head[64];
  if (hit && hit->ticked && !hit->entry.command().empty()) {
    std::string command(hit->entry.command());
    std::snprintf(head, sizeof head, "%ld", m_tickCount);
    std::string pos = std::to_string(position);
    // Only the status text is shortened; the whole command is queued.
    m_status = gbk(u8"次数:") + head + gbk(u8" 当前:") + pos + gbk(u8" 命令") + gbktext::truncate(command, 20) + "...";
    m_queue.QueueCommandString(command);
  } else {
    std::snprintf(head, sizeof head, "%ld", m_tickCount);
    m_status = gbk(u8"总次数:") + head + gbk(u8" 当前:") + std::to_string(position) + gbk(u8" 正在等待");
  }
  // Raised after use, so the status line numbers the ticks from 0.
  ++m_tickCount;
  changed();
}

FileResult TimerDialogModel::LoadTimerFile(const std::filesystem::path& path) {
  return ShowFileOutcome(m_ui, ReadTimerFile(path));
}

FileResult TimerDialogModel::SaveTimerFile(const std::filesystem::path& path) {
  return ShowFileOutcome(m_ui, WriteTimerFile(path));
}

FileOutcome TimerDialogModel::ReadTimerFile(const std::filesystem::path& path) {
  // The velko:: prefix is needed because the member function of the same name hides the free one.
  FileOutcome outcome = velko::LoadTimerFile(m_table, m_ui, path);
  // Any outcome but a cancel, failures included, counts as a changed table, so the old index is
  // dropped. A running cycle is not stopped, and its next tick reads the table as it is now.
  if (outcome.code != FileResult::Cancelled) {
    m_selection.reset();
    edited();
  }
  return outcome;
}

FileOutcome TimerDialogModel::WriteTimerFile(const std::filesystem::path& path) {
  return velko::SaveTimerFile(m_table, m_ui, path);
}

}  // namespace velko
