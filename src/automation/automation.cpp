/*
 * Connects the trigger, alias and timer tables with their files and keeps the player's unsaved
 * edits from being lost. Each load, save or reload hands its table's read, write and generation
 * functions to a shared template, which works on that table's Backing. A successful load or
 * ordinary save records the file and the generation there; a later call compares the current
 * generation with it to see whether the table has changed. Refused files are found by normalised
 * path, so the load, keep and save calls must all go through fileKey(). Received lines and alias
 * runs are passed on to the matcher and the queue.
 */
#include "automation/automation.h"

#include "automation/alias_file.h"
#include "automation/file_outcome_message.h"
#include "automation/timer_file.h"
#include "automation/trigger_file.h"
#include "common/text_codec.h"
#include "platform/user_interface.h"

namespace velko {

namespace fs = std::filesystem;

namespace {

// The same file however its path was spelled.
fs::path fileKey(const fs::path& file) {
  // The file need not exist for absolute(); if the call fails, the path is normalised as given. In
  // a working directory /home, "a/../x.trg" and "x.trg" both give "/home/x.trg". Links are not
  // resolved.
  std::error_code ec;
  fs::path absolute = fs::absolute(file, ec);
  return (ec ? file : absolute).lexically_normal();
}

// A file that is there but could not be read as a file of its kind. An
// empty file is none: it is what the save of an empty trigger table writes,
// and writing over it loses nothing.
bool refusedFile(FileResult result, const fs::path& file) {
  // The error_code overloads report a failure through ec instead of throwing. A badly formatted
  // file whose size cannot be had counts as refused, while one that cannot be opened must be seen
  // to exist.
  std::error_code ec;
  if (result == FileResult::BadFormat) return fs::file_size(file, ec) != 0 || ec;
  return result == FileResult::CannotOpen && fs::exists(file, ec);
}

// Appending keeps the whole name: "a.trg" becomes "a.trg.new" in the same directory.
fs::path besideFile(const fs::path& file) {
  fs::path beside = file;
  beside += ".new";
  return beside;
}

std::string keptText(const fs::path& file) {
  const std::string name = utf8ToGbk(file.string());
  return gbk(u8"文件 ") + name + gbk(u8" 读不出来, 已原样保留, 不会被覆盖; 这张表有改动时保存到 ") +
         utf8ToGbk(besideFile(file).string()) + gbk(u8"。");
}

}  // namespace

// Members are built in the order the class declares them, so the triggers, aliases and switches
// exist before the matcher and dialog models that are handed them.
Automation::Automation(CommandQueue& queue, UserInterface& ui, AutomationSettings& settings, const SiteRecord& site,
                       Scheduler& timerScheduler)
    : m_queue(queue),
      m_ui(ui),
      m_aliases(ui),
      m_switches(settings, ui, site),
      m_matcher(m_triggers, m_aliases, queue),
      m_timers(timerScheduler, queue, ui),
      m_triggerDialog(m_triggers, m_aliases, ui, m_switches),
      m_aliasBar(m_aliases, queue, ui, settings) {
  m_timerRunState = m_timers.onRunState().connect([this](bool running) { m_switches.SetTimersRunning(running); });
}

void Automation::OfferLine(std::string_view line, int source, std::string_view offered) {
  if (m_switches.triggersEnabled()) m_matcher.MatchTriggers(line, source, offered);
}

// The velko:: is needed: inside the class the bare name finds this member, which hides the free
// function.
bool Automation::RunAlias(std::string_view name) { return velko::RunAlias(m_aliases, m_queue, name); }

void Automation::ToggleTimers() {
  if (m_timers.running()) m_timers.StopTimers();
  else m_timers.StartTimers();
}

FileState Automation::fileState(FileKind kind) const {
  switch (kind) {
    case FileKind::Triggers: return m_triggerFile.state;
    case FileKind::Aliases: return m_aliasFile.state;
    case FileKind::Timers: return m_timerFile.state;
  }
  // Reached only with a value outside the three enumerators.
  return FileState::None;
}

// An absent or empty file holds nothing to keep. try_emplace leaves an existing entry alone, so
// the mark of an earlier refusal or .new save stands. A table edited since its own file was read
// or written gets kUnsaved, which makes the next save to this path write the .new file.
void Automation::keepFile(const fs::path& path, Backing& backing, std::uint64_t generation) {
  std::error_code ec;
  if (!fs::exists(path, ec) || fs::file_size(path, ec) == 0) return;
  backing.refused.try_emplace(fileKey(path), generation == backing.generation ? generation : kUnsaved);
}

void Automation::KeepTriggerFile(const fs::path& path) { keepFile(path, m_triggerFile, m_triggers.generation()); }
void Automation::KeepAliasFile(const fs::path& path) { keepFile(path, m_aliasFile, m_aliases.generation()); }
void Automation::KeepTimerFile(const fs::path& path) { keepFile(path, m_timerFile, m_timers.generation()); }

void Automation::showLoadOutcome(const FileOutcome& outcome, const fs::path& file, bool once, bool refused) {
  std::vector<std::string> texts = FileOutcomeMessages(outcome);
  if (once && refused) {
    // One box for the file: why it was not read, and that it is kept.
    if (texts.empty()) texts.push_back(keptText(file));
    else texts.back() += "\n" + keptText(file);
  }
  // The key is path, newline and text, so a different message about the same file is still shown.
  // Without `once` the set is neither asked nor filled, and the messages appear each time.
  for (const std::string& text : texts) {
    // The start-up load and the login's load read the same files.
    if (once && !m_toldAboutFiles.insert(fileKey(file).string() + '\n' + text).second) continue;
    m_ui.messageBox(text, FileOutcomeCaption(), MessageButtons::Ok, MessageIcon::Warning);
  }
}

template <typename Read, typename Generation>
FileResult Automation::loadFile(const fs::path& path, const FileDialogOptions& dialog, Backing& backing, Read read,
                                Generation generation) {
  const std::optional<fs::path> file = ChooseFile(m_ui, path, false, dialog);
  if (!file) return FileResult::Cancelled;
  const fs::path key = fileKey(*file);
  // The count is taken on both sides of the read to tell whether the read itself changed the
  // table.
  const std::uint64_t before = generation();
  const FileOutcome outcome = read(*file);
  const std::uint64_t after = generation();
  const bool refused = refusedFile(outcome.code, *file);
  if (outcome.code == FileResult::Ok) {
    // A later count equal to this one means no edits since the load. Erasing the key lets ordinary
    // saves write to a file that was refused before but now reads.
    backing.file = *file;
    backing.generation = after;
    backing.state = FileState::Loaded;
    backing.refused.erase(key);
  } else if (refused) {
    backing.state = FileState::Refused;
    // When is everything the table holds on disk? A load that replaced the
    // table (a timer file empties it) left nothing of the player's in it;
    // an unchanged table is on disk when it is as its own file has it.
    const std::uint64_t savedAt = after != before || after == backing.generation ? after : kUnsaved;
    // Say the table's own file was recorded at 5 and the table is now at 7: a refused read that
    // changes nothing stores kUnsaved, and the next save to this path writes the .new file. With
    // the table still at 5, 5 is stored and that save writes nothing.
    auto [at, inserted] = backing.refused.try_emplace(key, savedAt);
    // If the read left the table alone, the old mark stays, since it may record a .new file
    // written at that count.
    if (!inserted && after != before) at->second = savedAt;
  } else if (outcome.code == FileResult::CannotOpen || outcome.code == FileResult::BadFormat) {
    backing.state = FileState::Missing;
  }
  showLoadOutcome(outcome, *file, !path.empty(), refused);
  return outcome.code;
}

template <typename Write, typename Generation>
FileResult Automation::saveFile(const fs::path& path, const FileDialogOptions& dialog, Backing& backing, Write write,
                                Generation generation) {
  const std::optional<fs::path> file = ChooseFile(m_ui, path, true, dialog);
  if (!file) return FileResult::Cancelled;
  const fs::path key = fileKey(*file);
  // Read before the write, so a change made while the file is being written still counts as
  // unsaved.
  const std::uint64_t now = generation();
  const auto refused = backing.refused.find(key);
  // Only the save dialog writes over a refused file: the player chose it there.
  if (path.empty() || refused == backing.refused.end()) {
    const FileResult result = ShowFileOutcome(m_ui, write(*file));
    if (result == FileResult::Ok) {
      backing.file = *file;
      backing.generation = now;
      backing.state = FileState::Loaded;
      backing.refused.erase(key);
    }
    return result;
  }
  // Nothing would be lost by keeping the player's file as it is.
  if (now == refused->second) return FileResult::Ok;
  const FileResult result = ShowFileOutcome(m_ui, write(besideFile(*file)));
  // With 7 stored here, another save at 7 returns Ok without writing, and one at 8 writes the .new
  // file again. A failed write leaves the mark, so the next save tries again. Backing still names
  // the table's earlier file.
  if (result == FileResult::Ok) refused->second = now;
  return result;
}

// An unchanged table is simply loaded over, an edited one with a file of its own is saved there
// first, and an edited one without a file is copied and gets its copy back after the load.
template <typename Entered, typename Restore>
FileResult Automation::reload(const std::filesystem::path& path, const Backing& backing, std::uint64_t generation,
                              FileResult (Automation::*load)(const std::filesystem::path&),
                              FileResult (Automation::*save)(const std::filesystem::path&), Entered entered,
                              Restore restore) {
  if (generation == backing.generation) return (this->*load)(path);
  if (!backing.file.empty()) {
    const FileResult saved = (this->*save)(backing.file);
    // Any result but Ok stops here, before the load could replace the edits. Ok also covers an own
    // file that was refused, when the edits went to the .new file.
    return saved == FileResult::Ok ? (this->*load)(path) : saved;
  }
  // The copy must be taken before the load replaces the rows. If the load fails and leaves them in
  // place, nothing is restored, as that would enter each row twice.
  const auto kept = entered();
  const FileResult result = (this->*load)(path);
  // A timer file that is missing or refused empties the table first: what
  // the player entered goes back in all the same.
  if (result == FileResult::Ok || (entered().empty() && !kept.empty())) restore(kept);
  return result;
}

// The generation goes in as a function, not a value, because loadFile() asks for it before and
// after the read.
FileResult Automation::LoadTriggerFile(const fs::path& path) {
  return loadFile(
      path, TriggerFileDialog(), m_triggerFile,
      [this](const fs::path& file) { return velko::LoadTriggerFile(m_triggers, m_ui, file); },
      [this] { return m_triggers.generation(); });
}

FileResult Automation::SaveTriggerFile(const fs::path& path) {
  return saveFile(
      path, TriggerFileDialog(), m_triggerFile,
      [this](const fs::path& file) { return velko::SaveTriggerFile(m_triggers, m_ui, file); },
      [this] { return m_triggers.generation(); });
}

FileResult Automation::LoadAliasFile(const fs::path& path) {
  return loadFile(
      path, AliasFileDialog(), m_aliasFile,
      [this](const fs::path& file) { return velko::LoadAliasFile(m_aliases, m_ui, file); },
      [this] { return m_aliases.generation(); });
}

FileResult Automation::SaveAliasFile(const fs::path& path) {
  return saveFile(
      path, AliasFileDialog(), m_aliasFile,
      [this](const fs::path& file) { return velko::SaveAliasFile(m_aliases, m_ui, file); },
      [this] { return m_aliases.generation(); });
}

FileResult Automation::LoadTimerFile(const fs::path& path) {
  return loadFile(
      path, TimerFileDialog(), m_timerFile, [this](const fs::path& file) { return m_timers.ReadTimerFile(file); },
      [this] { return m_timers.generation(); });
}

FileResult Automation::SaveTimerFile(const fs::path& path) {
  return saveFile(
      path, TimerFileDialog(), m_timerFile, [this](const fs::path& file) { return m_timers.WriteTimerFile(file); },
      [this] { return m_timers.generation(); });
}

FileResult Automation::ReloadTriggerFile(const std::filesystem::path& path) {
  return reload(
      path, m_triggerFile, m_triggers.generation(), &Automation::LoadTriggerFile, &Automation::SaveTriggerFile,
      [this] { return m_triggers.records(); },
      [this](const std::vector<TriggerRecord>& kept) {
        for (const TriggerRecord& r : kept) m_triggers.Add(r);
      });
}

FileResult Automation::ReloadAliasFile(const std::filesystem::path& path) {
  return reload(
      path, m_aliasFile, m_aliases.generation(), &Automation::LoadAliasFile, &Automation::SaveAliasFile,
      [this] { return m_aliases.storedLines(); },
      [this](const std::vector<std::string>& kept) {
        // Each line added moves the generation past the one recorded by the load, so the kept
        // aliases count as unsaved edits.
        for (const std::string& line : kept) m_aliases.AddAliasEntry(line);
      });
}

FileResult Automation::ReloadTimerFile(const std::filesystem::path& path) {
  return reload(
      path, m_timerFile, m_timers.generation(), &Automation::LoadTimerFile, &Automation::SaveTimerFile,
      [this] { return m_timers.table().rows; }, [this](const std::vector<TimerRow>& kept) { m_timers.appendRows(kept); });
}

}  // namespace velko
