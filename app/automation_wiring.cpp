// Automation: triggers, aliases, timers, their dialogs, bar and switches.
#include <QAction>
#include <QToolButton>

#include "application.h"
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
  button->setChecked(action->isChecked());
  QObject::connect(button, &QToolButton::clicked, action, [button, action] {
    action->trigger();
    button->setChecked(action->isChecked());
  });
  QObject::connect(action, &QAction::toggled, button, [button](bool on) { button->setChecked(on); });
}
}  // namespace

void Application::createAutomation() {
  CMainFrame& f = *m_frame;
  m_automationSettings = std::make_unique<SettingsStoreBridge>(m_settings);
  m_automation = std::make_unique<Automation>(*this, *m_ui, *m_automationSettings, m_site, *m_scheduler);

  m_interpreter->setAliasSource(&m_automation->aliases());
  m_sender->setAliasSource(&m_automation->aliases());
  ClientCommandSeams& cc = m_interpreter->clientCommandSeams();
  cc.setTriggersEnabled = [this](bool on) { m_automation->SetTriggersEnabled(on); };
  cc.startTimers = [this] { m_automation->StartTimers(); };
  cc.stopTimers = [this] { m_automation->StopTimers(); };
  cc.testTriggers = [this](const std::string& text, int source) { return m_automation->TestTriggers(text, source); };

  LineConsumers& lines = m_session->lineConsumers();
  lines.triggersEnabled = [this] { return m_automation->switches().triggersEnabled(); };
  lines.matchTriggers = [this](const std::string& line, int source, std::string_view offered) {
    m_automation->OfferLine(line, source, offered);
  };

  AliasBarLook look;
  look.useDefaultColours = m_site.defaultListColours != 0;
  auto colour = [](ColourRef c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); };
  look.listBackground = colour(m_program.backColour);
  look.listText = colour(m_program.textColour);
  auto* bar = new AliasBar(m_automation->aliasBar(), *this, *m_ui, look, nullptr, &f);
  f.replaceBar(CMainFrame::ShortBar, bar);
  auto* triggers = new TriggerDialog(m_automation->triggerDialog(), m_automation->triggers(),
                                     [bar] { bar->addAlias(); }, &f);
  auto* timers = new TimerDialog(m_automation->timers(), &f);
  timers->onHidden = [this] { focusInput(); };

  m_automationActions = std::make_unique<AutomationActions>(*m_automation, *bar, *triggers, *timers);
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
  QObject::connect(f.switchButton(CMainFrame::SwitchButton::Explain), &QToolButton::toggled, &f,
                   [this] { m_automation->switches().RefreshPane(); });
  m_refreshers.push_back([this] { m_automationActions->setConnected(IsConnected()); });
  m_automation->switches().RefreshPane();
}

void Application::characterFileSeams(CharacterFileSeams& seams) {
  auto ok = [](FileResult r) { return r == FileResult::Ok; };
  // A login loads the character's files again: what the player entered since
  // they were read is written back first instead of being dropped.
  seams.loadAliases = [this, ok](const std::filesystem::path& p) { return ok(m_automation->ReloadAliasFile(p)); };
  seams.loadTriggers = [this, ok](const std::filesystem::path& p) { return ok(m_automation->ReloadTriggerFile(p)); };
  seams.loadTimers = [this, ok](const std::filesystem::path& p) { return ok(m_automation->ReloadTimerFile(p)); };
  seams.saveAliases = [this, ok](const std::filesystem::path& p) { return ok(m_automation->SaveAliasFile(p)); };
  seams.saveTriggers = [this, ok](const std::filesystem::path& p) { return ok(m_automation->SaveTriggerFile(p)); };
  seams.saveTimers = [this, ok](const std::filesystem::path& p) { return ok(m_automation->SaveTimerFile(p)); };
}

}  // namespace velko
