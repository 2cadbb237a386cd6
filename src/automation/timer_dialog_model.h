#pragma once
// The timers: the entries, the form of the "定时器" dialog, and the cycle
// that runs them. The cycle works whether the dialog is shown or not (the
// frame's timer button and "#opentimer" / "#closetimer" drive it too); the Qt
// dialog only shows this model and hands it the player's edits.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "automation/automation_file.h"
#include "automation/timer_table.h"
#include "common/signal.h"

namespace velko {

class CommandQueue;
class Scheduler;
class UserInterface;

class TimerDialogModel {
 public:
  // The number of the repeating tick on the scheduler handed in.
  static constexpr int kTickTimerId = 57;

  TimerDialogModel(Scheduler& scheduler, CommandQueue& queue, UserInterface& ui);
  ~TimerDialogModel();
  TimerDialogModel(const TimerDialogModel&) = delete;
  TimerDialogModel& operator=(const TimerDialogModel&) = delete;

  const TimerTable& table() const { return m_table; }

  // The form. The cycle length is read at every tick, so a change takes
  // effect at once; the unit length only at the next start. Values below 1
  // are refused with a message (the tick divides by the cycle).
  bool setCycleLength(int units);
  bool setUnitLength(int ms);
  void setFormUnit(int unit) { m_formUnit = unit; }
  void setFormCommand(std::string command) { m_formCommand = std::move(command); }
  int formUnit() const { return m_formUnit; }
  const std::string& formCommand() const { return m_formCommand; }

  // Rows.
  std::optional<std::size_t> selection() const { return m_selection; }
  void select(std::optional<std::size_t> row);  // loads the row into the form
  void activate(std::size_t row);               // double-click: loads it and queues its command
  void setTicked(std::size_t row, bool ticked);
  static std::string RowText(const TimerEntry& entry);

  // The buttons; each shows its message and returns false when refused.
  bool addEntry();
  bool modifyEntry();
  bool deleteEntry();
  void clearEntries();
  void runNow();

  bool StartTimers();
  void StopTimers();
  bool running() const { return m_running; }
  long tickCount() const { return m_tickCount; }
  const std::string& title() const { return m_title; }
  const std::string& statusLine() const { return m_status; }

  // The dialog's own buttons: the outcome is shown at once.
  FileResult LoadTimerFile(const std::filesystem::path& path = {});
  FileResult SaveTimerFile(const std::filesystem::path& path = {});
  // The same, the outcome handed back unshown (the automation shows it).
  FileOutcome ReadTimerFile(const std::filesystem::path& path);
  FileOutcome WriteTimerFile(const std::filesystem::path& path);
  // Rows kept across a load (entries the player made before any file).
  void appendRows(const std::vector<TimerRow>& rows);
  // Counts the edits of the table and its settings (a load counts too).
  std::uint64_t generation() const { return m_generation; }

  // The view refreshes rows, form, title and status line.
  Signal<>& onChanged() { return m_onChanged; }
  // The frame's button and the automation pane follow the run state.
  Signal<bool>& onRunState() { return m_onRunState; }

 private:
  void tick();
  bool commandFits(const std::string& command);
  void changed();
  void edited();

  std::uint64_t m_generation = 0;
  Scheduler& m_scheduler;
  CommandQueue& m_queue;
  UserInterface& m_ui;
  TimerTable m_table;
  int m_formUnit = 1;
  std::string m_formCommand;
  std::optional<std::size_t> m_selection;
  bool m_running = false;
  long m_tickCount = 0;
  std::string m_title;
  std::string m_status;
  Signal<> m_onChanged;
  Signal<bool> m_onRunState;
};

}  // namespace velko
