#include "automation/automation.h"

#include "automation/alias_file.h"
#include "automation/trigger_file.h"

namespace velko {

Automation::Automation(FrameOps& frame, UserInterface& ui, AutomationSettings& settings, const SiteRecord& site,
                       Scheduler& timerScheduler)
    : m_frame(frame),
      m_ui(ui),
      m_aliases(ui),
      m_switches(settings, ui, site),
      m_matcher(m_triggers, m_aliases, frame),
      m_timers(timerScheduler, frame, ui),
      m_triggerDialog(m_triggers, m_aliases, ui, m_switches),
      m_aliasBar(m_aliases, frame, ui, settings) {
  m_timers.setRunStateListener([this](bool running) { m_switches.SetTimersRunning(running); });
}

void Automation::OfferLine(std::string_view line, int source) {
  if (m_switches.triggersEnabled()) m_matcher.MatchTriggers(line, source);
}

bool Automation::RunAlias(std::string_view name) { return velko::RunAlias(m_aliases, m_frame, name); }

void Automation::ToggleTimers() {
  if (m_timers.running()) m_timers.StopTimers();
  else m_timers.StartTimers();
}

FileResult Automation::LoadTriggerFile(const std::filesystem::path& path) {
  return velko::LoadTriggerFile(m_triggers, m_ui, path);
}

FileResult Automation::SaveTriggerFile(const std::filesystem::path& path) {
  return velko::SaveTriggerFile(m_triggers, m_ui, path);
}

FileResult Automation::LoadAliasFile(const std::filesystem::path& path) {
  return velko::LoadAliasFile(m_aliases, m_ui, path);
}

FileResult Automation::SaveAliasFile(const std::filesystem::path& path) {
  return velko::SaveAliasFile(m_aliases, m_ui, path);
}

}  // namespace velko
