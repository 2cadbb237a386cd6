#include "automation/automation.h"

#include "automation/alias_file.h"
#include "automation/file_outcome_message.h"
#include "automation/timer_file.h"
#include "automation/trigger_file.h"

namespace velko {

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

bool Automation::RunAlias(std::string_view name) { return velko::RunAlias(m_aliases, m_queue, name); }

void Automation::ToggleTimers() {
  if (m_timers.running()) m_timers.StopTimers();
  else m_timers.StartTimers();
}

template <typename Io, typename Generation>
FileResult Automation::fileIo(const std::filesystem::path& path, bool save, const FileDialogOptions& dialog,
                              Backing& backing, Io io, Generation generation) {
  const std::optional<std::filesystem::path> file = ChooseFile(m_ui, path, save, dialog);
  if (!file) return FileResult::Cancelled;
  const FileResult result = io(*file);
  if (result == FileResult::Ok) backing = {*file, generation()};
  return result;
}

template <typename Entered, typename Restore>
FileResult Automation::reload(const std::filesystem::path& path, const Backing& backing, std::uint64_t generation,
                              FileResult (Automation::*load)(const std::filesystem::path&),
                              FileResult (Automation::*save)(const std::filesystem::path&), Entered entered,
                              Restore restore) {
  if (generation == backing.generation) return (this->*load)(path);
  if (!backing.file.empty()) {
    const FileResult saved = (this->*save)(backing.file);
    return saved == FileResult::Ok ? (this->*load)(path) : saved;
  }
  const auto kept = entered();
  const FileResult result = (this->*load)(path);
  if (result == FileResult::Ok) restore(kept);
  return result;
}

FileResult Automation::LoadTriggerFile(const std::filesystem::path& path) {
  return fileIo(path, false, TriggerFileDialog(), m_triggerFile, [this](const std::filesystem::path& file) {
    return ShowFileOutcome(m_ui, velko::LoadTriggerFile(m_triggers, m_ui, file));
  }, [this] { return m_triggers.generation(); });
}

FileResult Automation::SaveTriggerFile(const std::filesystem::path& path) {
  return fileIo(path, true, TriggerFileDialog(), m_triggerFile, [this](const std::filesystem::path& file) {
    return ShowFileOutcome(m_ui, velko::SaveTriggerFile(m_triggers, m_ui, file));
  }, [this] { return m_triggers.generation(); });
}

FileResult Automation::LoadAliasFile(const std::filesystem::path& path) {
  return fileIo(path, false, AliasFileDialog(), m_aliasFile, [this](const std::filesystem::path& file) {
    return ShowFileOutcome(m_ui, velko::LoadAliasFile(m_aliases, m_ui, file));
  }, [this] { return m_aliases.generation(); });
}

FileResult Automation::SaveAliasFile(const std::filesystem::path& path) {
  return fileIo(path, true, AliasFileDialog(), m_aliasFile, [this](const std::filesystem::path& file) {
    return ShowFileOutcome(m_ui, velko::SaveAliasFile(m_aliases, m_ui, file));
  }, [this] { return m_aliases.generation(); });
}

FileResult Automation::LoadTimerFile(const std::filesystem::path& path) {
  return fileIo(path, false, TimerFileDialog(), m_timerFile,
                [this](const std::filesystem::path& file) { return m_timers.LoadTimerFile(file); }, [this] { return m_timers.generation(); });
}

FileResult Automation::SaveTimerFile(const std::filesystem::path& path) {
  return fileIo(path, true, TimerFileDialog(), m_timerFile,
                [this](const std::filesystem::path& file) { return m_timers.SaveTimerFile(file); }, [this] { return m_timers.generation(); });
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
        for (const std::string& line : kept) m_aliases.AddAliasEntry(line);
      });
}

FileResult Automation::ReloadTimerFile(const std::filesystem::path& path) {
  return reload(
      path, m_timerFile, m_timers.generation(), &Automation::LoadTimerFile, &Automation::SaveTimerFile,
      [this] { return m_timers.table().rows; }, [this](const std::vector<TimerRow>& kept) { m_timers.appendRows(kept); });
}

}  // namespace velko
