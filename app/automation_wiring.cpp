// Automation: triggers, aliases, timers, their dialogs, bar and switches.
#include <QAction>
#include <QToolButton>

#include "application.h"
#include "core_objects.h"
#include "automation/automation.h"
#include "automation/trigger_matcher.h"
#include "automation/ui/alias_bar.h"
#include "automation/ui/automation_actions.h"
#include "automation/ui/settings_store_bridge.h"
#include "automation/ui/timer_dialog.h"
#include "automation/ui/trigger_dialog.h"
#include "commands/command_interpreter.h"
#include "commands/command_sender.h"
#include "net/session.h"
#include "platform/qt/qt_scheduler.h"
#include "platform/qt/qt_user_interface.h"
#include "shell/ui/main_frame.h"
#include "sites/character_files.h"

namespace velko {

namespace {
// A button of the input bar that mirrors a checkable action without taking its text.
void mirror(QToolButton* button, QAction* action) {
  // The starting state is copied by hand because toggled reports only later changes.
  button->setChecked(action->isChecked());
  // The action decides the state and the button follows. clicked comes from the user and not from
  // setChecked, so the toggled handler below cannot loop back into trigger(). A checkable button
  // has already flipped itself when clicked arrives; if the action kept its state, toggled stays
  // silent, and only the setChecked after trigger() puts the button back in step.
  QObject::connect(button, &QToolButton::clicked, action, [button, action] {
    action->trigger();
    button->setChecked(action->isChecked());
  });
  QObject::connect(action, &QAction::toggled, button, [button](bool on) { button->setChecked(on); });
}
}  // namespace

void Application::wireAutomation() {
  CMainFrame& f = *m_frame;
  CoreObjects& core = *m_core;
  Automation* automation = &core.automation;

  // Typed lines and queued commands expand from the same alias set, so a change to it reaches
  // both.
  core.interpreter.setAliasSource(&automation->aliases());
  core.sender.setAliasSource(&automation->aliases());
  // These handlers keep a bare pointer to the automation. That holds because the interpreter, the
  // session and the automation are all parts of the one CoreObjects.
  ClientCommandSeams& cc = core.interpreter.clientCommandSeams();
  cc.setTriggersEnabled = [automation](bool on) { automation->SetTriggersEnabled(on); };
  cc.startTimers = [automation] { automation->StartTimers(); };
  cc.stopTimers = [automation] { automation->StopTimers(); };
  cc.testTriggers = [automation](const std::string& text, int source) { return automation->TestTriggers(text, source); };

  LineConsumers& lines = core.session.lineConsumers();
  lines.triggersEnabled = [automation] { return automation->switches().triggersEnabled(); };
  lines.matchTriggers = [automation](const std::string& line, int source, std::string_view offered) {
    automation->OfferLine(line, source, offered);
  };

  AliasBarLook look;
  look.useDefaultColours = m_site.defaultListColours != 0;
  // A ColourRef keeps red in its lowest byte, then green, then blue: 0xC08040 gives red 0x40,
  // green 0x80, blue 0xC0.
  auto colour = [](ColourRef c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); };
  look.listBackground = colour(m_program.backColour);
  look.listText = colour(m_program.textColour);
  auto* bar = new AliasBar(automation->aliasBar(), *this, m_platform->ui, look, nullptr, &f);
  f.replaceBar(CMainFrame::ShortBar, bar);
  // The bar has to exist first, since the dialog's callback captures the pointer to add an alias
  // through it.
  auto* triggers = new TriggerDialog(automation->triggerDialog(), automation->triggers(),
                                     [bar] { bar->addAlias(); }, &f);
  auto* timers = new TimerDialog(automation->timers(), &f);
  timers->onHidden = [this] { focusInput(); };

  m_automationActions = std::make_unique<AutomationActions>(*automation, *bar, *triggers, *timers);
  AutomationActions& a = *m_automationActions;
  f.adoptAction(MenuKey::AliasBar, a.showAliasBar);
  f.adoptAction(MenuKey::AddAlias, a.addAlias);
  f.adoptAction(MenuKey::LoadAliases, a.loadAliases);
  f.insertActionAfter(MenuKey::LoadAliases, a.saveAliases);
  f.adoptAction(MenuKey::TriggerDialog, a.triggerSettings);
  f.adoptAction(MenuKey::TriggersOn, a.triggersEnabled);
  f.adoptAction(MenuKey::LoadTriggers, a.loadTriggers);
  f.insertActionAfter(MenuKey::LoadTriggers, a.saveTriggers);
  f.adoptAction(MenuKey::TimerDialog, a.timerDialog);
  mirror(f.switchButton(CMainFrame::SwitchButton::Trigger), a.triggerSwitch);
  mirror(f.switchButton(CMainFrame::SwitchButton::Timer), a.timerSwitch);
  // Qt calls slots in the order they were connected. wireExplainSwitch connected first, from
  // wireCommands, so m_site.syntaxSwitch already has the new value when the pane is refreshed
  // here.
  QObject::connect(f.switchButton(CMainFrame::SwitchButton::Explain), &QToolButton::toggled, &f,
                   [automation] { automation->switches().RefreshPane(); });
  m_refreshers.push_back([this] { m_automationActions->setConnected(IsConnected()); });
  // The first fill of the pane: the Explain button got its starting state before the connection
  // above existed, so no toggled signal will bring it.
  automation->switches().RefreshPane();
}

}  // namespace velko
