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

FileResult Automation::LoadTriggerFile(const std::filesystem::path& path) {
  const std::optional<std::filesystem::path> file = ChooseFile(m_ui, path, false, TriggerFileDialog());
  if (!file) return FileResult::Cancelled;
  const FileResult result = ShowFileOutcome(m_ui, velko::LoadTriggerFile(m_triggers, m_ui, *file));
  if (result == FileResult::Ok) m_triggerFile = {*file, m_triggers.generation()};
  return result;
}

FileResult Automation::SaveTriggerFile(const std::filesystem::path& path) {
  const std::optional<std::filesystem::path> file = ChooseFile(m_ui, path, true, TriggerFileDialog());
  if (!file) return FileResult::Cancelled;
  const FileResult result = ShowFileOutcome(m_ui, velko::SaveTriggerFile(m_triggers, m_ui, *file));
  if (result == FileResult::Ok) m_triggerFile = {*file, m_triggers.generation()};
  return result;
}

FileResult Automation::LoadAliasFile(const std::filesystem::path& path) {
  const std::optional<std::filesystem::path> file = ChooseFile(m_ui, path, false, AliasFileDialog());
  if (!file) return FileResult::Cancelled;
  const FileResult result = ShowFileOutcome(m_ui, velko::LoadAliasFile(m_aliases, m_ui, *file));
  if (result == FileResult::Ok) m_aliasFile = {*file, m_aliases.generation()};
  return result;
}

FileResult Automation::SaveAliasFile(const std::filesystem::path& path) {
  const std::optional<std::filesystem::path> file = ChooseFile(m_ui, path, true, AliasFileDialog());
  if (!file) return FileResult::Cancelled;
  const FileResult result = ShowFileOutcome(m_ui, velko::SaveAliasFile(m_aliases, m_ui, *file));
  if (result == FileResult::Ok) m_aliasFile = {*file, m_aliases.generation()};
  return result;
}

FileResult Automation::ReloadTriggerFile(const std::filesystem::path& path) {
  if (m_triggers.generation() == m_triggerFile.generation) return LoadTriggerFile(path);
  if (!m_triggerFile.file.empty()) {
    const FileResult saved = SaveTriggerFile(m_triggerFile.file);
    return saved == FileResult::Ok ? LoadTriggerFile(path) : saved;
  }
  const std::vector<TriggerRecord> entered = m_triggers.records();
  const FileResult result = LoadTriggerFile(path);
  if (result == FileResult::Ok)
    for (const TriggerRecord& r : entered) m_triggers.Add(r);
  return result;
}

FileResult Automation::LoadTimerFile(const std::filesystem::path& path) {
  const std::optional<std::filesystem::path> file = ChooseFile(m_ui, path, false, TimerFileDialog());
  if (!file) return FileResult::Cancelled;
  const FileResult result = m_timers.LoadTimerFile(*file);
  if (result == FileResult::Ok) m_timerFile = {*file, m_timers.generation()};
  return result;
}

FileResult Automation::SaveTimerFile(const std::filesystem::path& path) {
  const std::optional<std::filesystem::path> file = ChooseFile(m_ui, path, true, TimerFileDialog());
  if (!file) return FileResult::Cancelled;
  const FileResult result = m_timers.SaveTimerFile(*file);
  if (result == FileResult::Ok) m_timerFile = {*file, m_timers.generation()};
  return result;
}

FileResult Automation::ReloadTimerFile(const std::filesystem::path& path) {
  if (m_timers.generation() == m_timerFile.generation) return LoadTimerFile(path);
  if (!m_timerFile.file.empty()) {
    const FileResult saved = SaveTimerFile(m_timerFile.file);
    return saved == FileResult::Ok ? LoadTimerFile(path) : saved;
  }
  const std::vector<TimerRow> entered = m_timers.table().rows;
  const FileResult result = LoadTimerFile(path);
  if (result == FileResult::Ok) m_timers.appendRows(entered);
  return result;
}

FileResult Automation::ReloadAliasFile(const std::filesystem::path& path) {
  if (m_aliases.generation() == m_aliasFile.generation) return LoadAliasFile(path);
  if (!m_aliasFile.file.empty()) {
    const FileResult saved = SaveAliasFile(m_aliasFile.file);
    return saved == FileResult::Ok ? LoadAliasFile(path) : saved;
  }
  const std::vector<std::string> entered = m_aliases.storedLines();
  const FileResult result = LoadAliasFile(path);
  if (result == FileResult::Ok)
    for (const std::string& line : entered) m_aliases.AddAliasEntry(line);
  return result;
}

}  // namespace velko
