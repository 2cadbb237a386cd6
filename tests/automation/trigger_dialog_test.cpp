// The trigger dialog's form and buttons, and the trigger switch with the
// automation pane.
#include <gtest/gtest.h>

#include "automation/alias_table.h"
#include "automation/automation.h"
#include "automation/automation_fakes.h"
#include "automation/automation_switches.h"
#include "automation/trigger_dialog_model.h"
#include "automation/trigger_table.h"
#include "common/text_codec.h"
#include "sites/site_record.h"
#include "support/manual_scheduler.h"
#include "support/recording_ui.h"

namespace velko {
namespace {

class TriggerDialogTest : public ::testing::Test {
 protected:
  // Sets the four texts only; the check boxes keep whatever an earlier step in the test gave them.
  void fill(const std::string& cls, const std::string& name, const std::string& text, const std::string& command) {
    dialog.setClassName(cls);
    dialog.setName(name);
    dialog.setText(text);
    dialog.setCommand(command);
  }

  test::RecordingUserInterface ui;
  test::MemorySettings settings;
  SiteRecord site;
  TriggerTable table;
  AliasTable aliases{ui};
  AutomationSwitches switches{settings, ui, site};
  // Must stay below table, aliases, ui and switches: its initializer binds them, and they are
  // constructed in declaration order.
  TriggerDialogModel dialog{table, aliases, ui, switches};
};

TEST_F(TriggerDialogTest, AddWorksOncePerEdit) {
  fill("fight", "flee", "hurt", "run");
  dialog.setLineStart(true);
  dialog.setColour(true);
  // A successful add disarms the button, so pressing it twice does not store the same trigger
  // twice. Editing the text below arms it again.
  EXPECT_TRUE(dialog.add());
  EXPECT_FALSE(dialog.add());
  dialog.setCommand("other");  // the command does not arm the button
  EXPECT_FALSE(dialog.add());
  ASSERT_EQ(table.size(), 1u);
  const TriggerRecord& r = table.at(0);
  EXPECT_EQ(r.className(), "fight");
  EXPECT_EQ(r.command(), "run");
  EXPECT_TRUE(r.lineStart && r.colour);
  // The class box was never ticked in the form, so the new row starts disabled.
  EXPECT_FALSE(r.enabled || r.sideWindow || r.location);
  dialog.setText("hurt badly");
  EXPECT_TRUE(dialog.add());
  EXPECT_EQ(table.size(), 2u);
}

TEST_F(TriggerDialogTest, ClassIsCutToTwentyBytesAtACharacterBoundary) {
  std::string cls = "a";
  for (int i = 0; i < 12; ++i) cls += gbk(u8"类");
  fill(cls, "n", "t", "c");
  ASSERT_TRUE(dialog.add());
  // The class is 1 + 12 * 2 = 25 bytes. Nine characters end at byte 19 and a tenth would end at
  // 21, past the limit of 20, so 19 bytes stay.
  EXPECT_EQ(table.at(0).className(), cls.substr(0, 19));
}

TEST_F(TriggerDialogTest, CommandOver255BytesIsRefusedWithAMessage) {
  // The file format gives a command 256 bytes with its NUL, so 255 is the longest that fits.
  fill("", "n", "t", std::string(256, 'c'));
  EXPECT_FALSE(dialog.add());
  EXPECT_EQ(table.size(), 0u);
  ASSERT_EQ(ui.messages().size(), 1u);
  dialog.setCommand(std::string(255, 'c'));
  // Since setCommand does not arm the button, this add works only because the refusal left it
  // armed.
  EXPECT_TRUE(dialog.add()) << "still armed after a refusal";
}

TEST_F(TriggerDialogTest, SelectModifyRemove) {
  fill("a", "one", "t1", "c1");
  dialog.add();
  fill("b", "two", "t2", "c2");
  dialog.setSideWindow(true);
  dialog.add();
  // Adding does not select the new row, so there is nothing yet to modify or remove.
  EXPECT_FALSE(dialog.modify());
  EXPECT_FALSE(dialog.remove());
  // Set in the table, not through the form, to show that select reads the row's own enabled state
  // into classEnabled.
  table.SetEnabled(1, true);
  dialog.select(1);
  EXPECT_EQ(dialog.form().name, "two");
  EXPECT_TRUE(dialog.form().sideWindow);
  EXPECT_TRUE(dialog.form().classEnabled) << "the row's check box";
  dialog.setCommand("changed");
  EXPECT_TRUE(dialog.modify());
  EXPECT_EQ(table.at(1).command(), "changed");
  dialog.select(0);
  EXPECT_TRUE(dialog.remove());
  EXPECT_FALSE(dialog.selection().has_value());
  ASSERT_EQ(table.size(), 1u);
  // Row 1 has moved up to index 0; the cleared selection keeps the next edit from landing on it.
  EXPECT_EQ(table.at(0).name(), "two");
  // An index past the end leaves nothing selected.
  dialog.select(5);
  EXPECT_FALSE(dialog.selection().has_value());
}

TEST_F(TriggerDialogTest, ClassBoxSetsTheClassAndTurnsMatchingOn) {
  // Makes rows 0 and 2 of class "fight" with "chat" between them, so a change to the class must
  // skip a row.
  for (const char* cls : {"fight", "chat", "fight"}) {
    fill(cls, cls, "t", "c");
    dialog.add();
  }
  dialog.setClassName("fight");
  dialog.classEnabledClicked(true);
  EXPECT_TRUE(table.at(0).enabled && table.at(2).enabled);
  EXPECT_FALSE(table.at(1).enabled);
  // Ticking a class also turns the global switch on and stores it; otherwise the enabled rows
  // would stay silent.
  EXPECT_TRUE(switches.triggersEnabled());
  EXPECT_EQ(settings.profile["Options/bEnableTrigger"], 1);
  dialog.classEnabledClicked(false);
  EXPECT_FALSE(table.at(0).enabled || table.at(2).enabled);
  EXPECT_TRUE(switches.triggersEnabled()) << "unticking leaves the switch alone";
  dialog.setClassName("");
  dialog.classEnabledClicked(true);
  // An empty class name is no wildcard: none of the three named classes is enabled by it.
  EXPECT_FALSE(table.at(0).enabled || table.at(1).enabled || table.at(2).enabled);
}

TEST_F(TriggerDialogTest, CommandDropDownListsAliasNamesAndReportsBadEntries) {
  aliases.AddAliasEntry("n_~!north");
  aliases.AddAliasEntry("kill_~!kill rat");
  // The name is the part before "_~!", listed in the order the aliases were added.
  EXPECT_EQ(dialog.RefillCommands(), (std::vector<std::string>{"n", "kill"}));
  EXPECT_TRUE(ui.calls.empty());

  std::vector<std::string> lines = {"ok_~!x"};
  for (int i = 1; i <= 8; ++i) lines.push_back("bad" + std::to_string(i));
  EXPECT_EQ(TriggerDialogModel::AliasNames(lines, ui), (std::vector<std::string>{"ok"}));
  const std::vector<std::string> m = ui.messages();
  // Eight bad lines give eight messages, and the note that there are too many comes before the
  // seventh and again before the eighth: 8 + 2 = 10. The bad lines do not end the listing.
  ASSERT_EQ(m.size(), 10u);
  EXPECT_EQ(m[0], "bad1" + gbk(u8"\r\n命令格式不对"));
  EXPECT_EQ(m[5], "bad6" + gbk(u8"\r\n命令格式不对"));
  EXPECT_EQ(m[6], gbk(u8"错误的命令太多了:("));
  EXPECT_EQ(m[7], "bad7" + gbk(u8"\r\n命令格式不对"));
  EXPECT_EQ(m[8], gbk(u8"错误的命令太多了:("));
}

TEST_F(TriggerDialogTest, TriggerSwitchIsReadWrittenAndShownInThePane) {
  settings.profile["Options/bEnableTrigger"] = 1;
  site.syntaxSwitch = 0;
  // Built after the setting is stored, because the switch is read at construction; the fixture's
  // own switches was made before that.
  AutomationSwitches s(settings, ui, site);
  EXPECT_TRUE(s.triggersEnabled());
  // The listener holds a reference to this vector, so it is declared before the connection and
  // outlives it.
  std::vector<bool> told;
  Connection listening = s.onTriggerSwitch().connect([&](bool on) { told.push_back(on); });
  s.SetTriggersEnabled(false);
  EXPECT_EQ(settings.profile["Options/bEnableTrigger"], 0);
  EXPECT_EQ(ui.statusText(AutomationSwitches::kAutomationPane), gbk(u8"触发器:关 定时器:关 语法:关"));
  // The pane picks up the site's syntax switch when it is redrawn, so the change made above shows
  // with the next trigger switch.
  site.syntaxSwitch = 1;
  s.SetTriggersEnabled(true);
  EXPECT_EQ(ui.statusText(2), gbk(u8"触发器:开 定时器:关 语法:开"));
  EXPECT_EQ(told, (std::vector<bool>{false, true}));
  // On the way out: off for every road that asks the switch, the setting untouched.
  s.SwitchTriggersOffInMemory();
  EXPECT_FALSE(s.triggersEnabled());
  // The stored 1 survives the switch in memory, so a later run that reads the setting finds
  // triggers on.
  EXPECT_EQ(settings.profile["Options/bEnableTrigger"], 1);
  EXPECT_EQ(told, (std::vector<bool>{false, true, false}));
}

TEST(AutomationTest, OfferedLinesFireOnlyWhileTheSwitchIsOnAndReachTheSenderExpanded) {
  test::RecordingUserInterface ui;
  test::RecordingFrame frame;
  test::MemorySettings settings;
  SiteRecord site;
  test::ManualScheduler clock;
  Automation automation(frame, ui, settings, site, clock);
  automation.aliases().AddAliasEntry(gbk(u8"逃_~!flee;south"));
  TriggerRecord r;
  r.enabled = 1;
  r.setText(gbk(u8"你受伤了"));
  r.setCommand(gbk(u8"逃"));
  automation.triggers().Add(r);
  automation.OfferLine(gbk(u8"你受伤了!"), kSourceMainLine);
  // The row is enabled and its text occurs in the line, so only the global switch holds it back.
  EXPECT_TRUE(frame.queued.empty());
  automation.SetTriggersEnabled(true);
  automation.OfferLine(gbk(u8"你受伤了!"), kSourceMainLine);
  // The alias is expanded before the command is queued, and the result arrives as one string, not
  // split at the semicolon.
  EXPECT_EQ(frame.queued, (std::vector<std::string>{"flee;south"}));
  EXPECT_EQ(automation.TestTriggers(gbk(u8"你受伤了"), kSourceMainLine), "flee;south");
}

}  // namespace
}  // namespace velko
