/*
 * Holds the trigger and timer states and shows them, with the site's syntax flag, in the status
 * bar. A change sets its field before calling RefreshPane(), because PaneText() builds the text
 * from the fields.
 */
#include "automation/automation_switches.h"

#include "automation/automation_settings.h"
#include "common/text_codec.h"
#include "platform/user_interface.h"
#include "sites/site_record.h"

namespace velko {

AutomationSwitches::AutomationSwitches(AutomationSettings& settings, UserInterface& ui, const SiteRecord& site)
    : m_settings(settings), m_ui(ui), m_site(site) {
  m_triggers = m_settings.GetProfileInt("Options", "bEnableTrigger", 0) != 0;
}

// Listeners are told last, when the field already has the new value and the pane has been
// rewritten.
void AutomationSwitches::SetTriggersEnabled(bool on) {
  m_triggers = on;
  m_settings.WriteProfileInt("Options", "bEnableTrigger", on ? 1 : 0);
  RefreshPane();
  m_onTriggerSwitch.notify(on);
}

void AutomationSwitches::SwitchTriggersOffInMemory() {
  m_triggers = false;
  RefreshPane();
  m_onTriggerSwitch.notify(false);
}

void AutomationSwitches::SetTimersRunning(bool running) {
  m_timers = running;
  RefreshPane();
}

// The syntax flag is read from the site record on each call, so a change to it shows at the next
// refresh.
std::string AutomationSwitches::PaneText() const {
  auto state = [](bool on) -> const std::string& { return on ? gbk(u8"开") : gbk(u8"关"); };
  return gbk(u8"触发器:") + state(m_triggers) + gbk(u8" 定时器:") + state(m_timers) + gbk(u8" 语法:") +
         state(m_site.syntaxSwitch != 0);
}

void AutomationSwitches::RefreshPane() { m_ui.setStatusText(kAutomationPane, PaneText()); }

}  // namespace velko
