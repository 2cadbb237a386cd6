/*
 * Creates the actions, sends their clicks to the automation, the alias bar or one of the two
 * dialogs, and brings state back as check marks. A click travels through QAction::triggered; the
 * trigger switch and the timers report back through two subscriptions that end in the sync
 * methods. Those set marks with setChecked(), which does not emit triggered, so an update never
 * comes back as a command. The object starts in the unconnected state, and the frame moves it on
 * with setConnected().
 */
#include "automation/ui/automation_actions.h"

#include <QAction>

#include "automation/automation.h"
#include "automation/ui/alias_bar.h"
#include "automation/ui/timer_dialog.h"
#include "automation/ui/trigger_dialog.h"

namespace velko {

AutomationActions::AutomationActions(Automation& automation, AliasBar& bar, TriggerDialog& triggers,
                                     TimerDialog& timers, QObject* parent)
    : QObject(parent), m_automation(automation), m_bar(bar) {
  // Each action is a child of this object and is deleted with it.
  auto make = [this](const QString& text, bool checkable = false) {
    auto* a = new QAction(text, this);
    a->setCheckable(checkable);
    return a;
  };
  showAliasBar = make(QStringLiteral("捷命令列表 At &Left\tCtrl+L"), true);
  addAlias = make(QStringLiteral("加入一条命令"));
  loadAliases = make(QStringLiteral("从文件装入命令"));
  saveAliases = make(QStringLiteral("保存命令到文件"));
  triggerSettings = make(QStringLiteral("触发器设置(&T)\tCtrl+T"));
  triggersEnabled = make(QStringLiteral("触发器有效(&T)\tCtrl+T"), true);
  loadTriggers = make(QStringLiteral("从文件装入触发器"));
  saveTriggers = make(QStringLiteral("保存触发器到文件"));
  timerDialog = make(QStringLiteral("激活定时器(&R)\tCtrl+R"));
  triggerSwitch = make(QStringLiteral("触发器"), true);
  triggerSwitch->setToolTip(QStringLiteral("打开或者关闭触发器"));
  timerSwitch = make(QStringLiteral("定时器"), true);
  timerSwitch->setToolTip(QStringLiteral("打开或者关闭定时器"));
  // Both trigger items show Ctrl+T; the key itself opens the settings. The bar's
  // item shows Ctrl+L only in its text: the key belongs to the login.
  triggerSettings->setShortcut(QKeySequence(QStringLiteral("Ctrl+T")));
  timerDialog->setShortcut(QKeySequence(QStringLiteral("Ctrl+R")));

  // Qt has already flipped the mark when triggered arrives, so checked is the wanted new state.
  connect(showAliasBar, &QAction::triggered, this, [this](bool checked) {
    m_bar.setVisible(checked);
    m_automation.aliasBar().setShown(checked);
  });
  // "ShowMacroWin" is the one record of the bar's place: the close box writes it
  // as the menu item does.
  connect(&m_bar, &AliasBar::closedByUser, this, [this] {
    // This emits no triggered signal, so the handler above does not run and the record must be
    // written here as well.
    showAliasBar->setChecked(false);
    m_automation.aliasBar().setShown(false);
  });
  connect(addAlias, &QAction::triggered, this, [this] { m_bar.addAlias(); });
  connect(loadAliases, &QAction::triggered, this, [this] { m_automation.LoadAliasFile(); });
  connect(saveAliases, &QAction::triggered, this, [this] { m_automation.SaveAliasFile(); });
  connect(triggerSettings, &QAction::triggered, &triggers, &TriggerDialog::showAndRefill);
  connect(loadTriggers, &QAction::triggered, this, [this] { m_automation.LoadTriggerFile(); });
  connect(saveTriggers, &QAction::triggered, this, [this] { m_automation.SaveTriggerFile(); });
  connect(timerDialog, &QAction::triggered, &timers, &TimerDialog::toggleShown);
  // The new state comes from the switch itself, not from the clicked action's mark, so the menu
  // item and the button behave alike.
  auto toggleTriggers = [this] { m_automation.SetTriggersEnabled(!m_automation.switches().triggersEnabled()); };
  connect(triggersEnabled, &QAction::triggered, this, toggleTriggers);
  connect(triggerSwitch, &QAction::triggered, this, toggleTriggers);
  connect(timerSwitch, &QAction::triggered, this, [this] {
    m_automation.ToggleTimers();
    // The click has already flipped the mark. From off with an empty table it goes on, running()
    // stays false, and this line turns it off again.
    syncTimerSwitch(m_automation.timers().running());  // an empty table does not start
  });

  m_triggerSwitchChanges = m_automation.switches().onTriggerSwitch().connect([this](bool on) { syncTriggerSwitch(on); });
  m_timerRunStates = m_automation.timers().onRunState().connect([this](bool running) { syncTimerSwitch(running); });
  // New actions start unchecked, so the present states are copied once; the subscriptions keep
  // them up to date later.
  syncTriggerSwitch(m_automation.switches().triggersEnabled());
  syncTimerSwitch(m_automation.timers().running());
  setConnected(false);
}

// A click flips the mark of one action alone, so both are set here to stay equal.
void AutomationActions::syncTriggerSwitch(bool on) {
  triggersEnabled->setChecked(on);
  triggerSwitch->setChecked(on);
}

void AutomationActions::syncTimerSwitch(bool running) { timerSwitch->setChecked(running); }

void AutomationActions::setConnected(bool connected) {
  saveAliases->setEnabled(connected);
  saveTriggers->setEnabled(connected);
  timerDialog->setEnabled(connected);
}

// Reads the record without writing it: setChecked() does not run the menu item's handler.
void AutomationActions::applyStartVisibility() {
  const bool shown = m_automation.aliasBar().shownAtStart();
  m_bar.setVisible(shown);
  showAliasBar->setChecked(shown);
}

}  // namespace velko
