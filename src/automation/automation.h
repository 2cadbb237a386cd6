#pragma once
// The automation of one run of the program: the trigger, alias and timer
// tables, the matcher, the switches and the dialog models, created together
// by the composition root and handed to the session, the interpreter, the
// sender (as its AliasSource) and the script host.

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "automation/alias_bar_model.h"
#include "automation/alias_table.h"
#include "automation/automation_file.h"
#include "automation/automation_switches.h"
#include "automation/timer_dialog_model.h"
#include "automation/trigger_dialog_model.h"
#include "automation/trigger_matcher.h"
#include "automation/trigger_table.h"

namespace velko {

// What the last load of a table's file found.
enum class FileState {
  None,     // no file loaded yet
  Loaded,   // read (or written) whole
  Missing,  // no such file, or an empty one: a save writes it
  Refused,  // there, but not a file this client can read: it is kept as it is
};

class AutomationSettings;
class CommandQueue;
class Scheduler;
class UserInterface;
struct SiteRecord;

class Automation {
 public:
  // `timerScheduler` runs the timers' tick (number TimerDialogModel::kTickTimerId).
  Automation(CommandQueue& queue, UserInterface& ui, AutomationSettings& settings, const SiteRecord& site,
             Scheduler& timerScheduler);
  Automation(const Automation&) = delete;
  Automation& operator=(const Automation&) = delete;

  TriggerTable& triggers() { return m_triggers; }
  AliasTable& aliases() { return m_aliases; }
  TriggerMatcher& matcher() { return m_matcher; }
  AutomationSwitches& switches() { return m_switches; }
  TimerDialogModel& timers() { return m_timers; }
  TriggerDialogModel& triggerDialog() { return m_triggerDialog; }
  AliasBarModel& aliasBar() { return m_aliasBar; }

  // A received text for the triggers, when the trigger switch is on
  // (source: TriggerSource).
  // `offered`: the part of the line the triggers already had as a prompt.
  void OfferLine(std::string_view line, int source, std::string_view offered = {});
  std::string TestTriggers(std::string_view text, int source) { return m_matcher.TestTriggers(text, source); }
  void SetTriggersEnabled(bool on) { m_switches.SetTriggersEnabled(on); }
  bool RunAlias(std::string_view name);
  bool StartTimers() { return m_timers.StartTimers(); }
  void StopTimers() { m_timers.StopTimers(); }
  // The frame's timer button.
  void ToggleTimers();

  // An empty path asks with a file dialog. The file a table was read from or
  // written to last is remembered as the table's own.
  //
  // A file that is there but cannot be read (another version, another mark,
  // no read permission) is never written over by a save with a given path
  // (the exit save, the write-back before a login's load): while the table
  // holds nothing that is not on disk, such a save writes nothing and
  // reports Ok; once the player has changed the table, it writes the table
  // beside the file as "<name>.new". Only a save to that file chosen in the
  // save dialog (which asks before it replaces a file) writes over it. A
  // load with a given path (start-up, login, scripts) tells each message
  // about a file once a session, and of a refused file that it is kept.
  FileResult LoadTriggerFile(const std::filesystem::path& path = {});
  FileResult SaveTriggerFile(const std::filesystem::path& path = {});
  FileResult LoadAliasFile(const std::filesystem::path& path = {});
  FileResult SaveAliasFile(const std::filesystem::path& path = {});
  // A character's file loaded at login. Edits made to the table since it was
  // last read or written are first written to its own file, so loading again
  // loses nothing the player entered; when that write fails the table stays
  // as it is. Edits to a table that has no file yet are kept after the
  // loaded entries.
  FileResult ReloadTriggerFile(const std::filesystem::path& path);
  FileResult ReloadAliasFile(const std::filesystem::path& path);
  FileResult ReloadTimerFile(const std::filesystem::path& path);
  FileResult LoadTimerFile(const std::filesystem::path& path = {});
  FileResult SaveTimerFile(const std::filesystem::path& path = {});

  // A character's file that was not read (its character data file was
  // refused) is kept as a refused one is, when it is there.
  void KeepTriggerFile(const std::filesystem::path& path);
  void KeepAliasFile(const std::filesystem::path& path);
  void KeepTimerFile(const std::filesystem::path& path);

  FileState fileState(FileKind kind) const;

 private:
  // The file a table was last read from or written to, and its generation
  // then; the files of the table that were refused, each with the table's
  // generation at which everything in the table was on disk (kUnsaved: not
  // even at the refusal).
  struct Backing {
    std::filesystem::path file;
    std::uint64_t generation = 0;
    FileState state = FileState::None;
    std::map<std::filesystem::path, std::uint64_t> refused;
  };
  static constexpr std::uint64_t kUnsaved = UINT64_MAX;
  // Chooses the file (a dialog when no path is given), reads it with `read`
  // (which hands back the outcome unshown), shows the outcome and remembers
  // what the table's file turned out to be.
  template <typename Read, typename Generation>
  FileResult loadFile(const std::filesystem::path& path, const FileDialogOptions& dialog, Backing& backing, Read read,
                      Generation generation);
  // Chooses the file and writes the table with `write`, unless the file is
  // one that was refused (see above).
  template <typename Write, typename Generation>
  FileResult saveFile(const std::filesystem::path& path, const FileDialogOptions& dialog, Backing& backing,
                      Write write, Generation generation);
  void keepFile(const std::filesystem::path& path, Backing& backing, std::uint64_t generation);
  // The messages of a load; with `once`, each only the first time for its file.
  void showLoadOutcome(const FileOutcome& outcome, const std::filesystem::path& file, bool once, bool refused);
  // Loads a character's file; edits since the table's own file was read or
  // written go to that file first, or, without one, stay after the loaded rows.
  template <typename Entered, typename Restore>
  FileResult reload(const std::filesystem::path& path, const Backing& backing, std::uint64_t generation,
                    FileResult (Automation::*load)(const std::filesystem::path&),
                    FileResult (Automation::*save)(const std::filesystem::path&), Entered entered, Restore restore);

  CommandQueue& m_queue;
  UserInterface& m_ui;
  TriggerTable m_triggers;
  AliasTable m_aliases;
  AutomationSwitches m_switches;
  TriggerMatcher m_matcher;
  TimerDialogModel m_timers;
  TriggerDialogModel m_triggerDialog;
  AliasBarModel m_aliasBar;
  Backing m_triggerFile;
  Backing m_aliasFile;
  Backing m_timerFile;
  std::set<std::string> m_toldAboutFiles;  // file and message, for `once`
  Connection m_timerRunState;  // the pane follows the timers
};

}  // namespace velko
