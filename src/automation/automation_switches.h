#pragma once
// The trigger switch "bEnableTrigger" and the status bar's automation pane,
// "触发器:%s 定时器:%s 语法:%s": the trigger switch, the timer state and the
// site's syntax flag. Whoever changes one of the three refreshes the pane.

#include <string>

#include "common/signal.h"

namespace velko {

class AutomationSettings;
class UserInterface;
struct SiteRecord;

class AutomationSwitches {
 public:
  // The automation pane is the third pane of the status bar.
  static constexpr int kAutomationPane = 2;

  // Reads "bEnableTrigger" (default 0).
  AutomationSwitches(AutomationSettings& settings, UserInterface& ui, const SiteRecord& site);

  bool triggersEnabled() const { return m_triggers; }
  bool timersRunning() const { return m_timers; }

  // Sets the switch, writes "bEnableTrigger" at once, refreshes the pane and
  // tells the frame (menu item check, switch button).
  void SetTriggersEnabled(bool on);
  // Switches matching off for the rest of this run without writing the
  // setting (the way out of the program: the player's choice stays stored).
  void SwitchTriggersOffInMemory();
  // The timer state, as the timers report it.
  void SetTimersRunning(bool running);
  // Rewrites the whole pane (also after the syntax flag changed).
  void RefreshPane();
  std::string PaneText() const;

  // After the trigger switch changed.
  Signal<bool>& onTriggerSwitch() { return m_onTriggerSwitch; }

 private:
  AutomationSettings& m_settings;
  UserInterface& m_ui;
  const SiteRecord& m_site;
  bool m_triggers = false;
  bool m_timers = false;
  Signal<bool> m_onTriggerSwitch;
};

}  // namespace velko
