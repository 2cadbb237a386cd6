// The automation's widgets offscreen: the trigger dialog's form and rows, the
// alias bar and dialog with its countdown, the timer dialog's buttons while
// the cycle runs.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QApplication>
#include <QMouseEvent>
#include <QTreeWidget>
#include <cstring>
#include <memory>
#include <new>

#include "automation/alias_bar_model.h"
#include "automation/alias_table.h"
#include "automation/automation.h"
#include "automation/automation_settings.h"
#include "automation/automation_switches.h"
#include "automation/timer_dialog_model.h"
#include "automation/trigger_dialog_model.h"
#include "automation/trigger_table.h"
#include "automation/ui/alias_bar.h"
#include "automation/ui/alias_dialog.h"
#include "automation/ui/automation_actions.h"
#include "automation/ui/timer_dialog.h"
#include "automation/ui/trigger_dialog.h"
#include "common/text_codec.h"
#include "platform/qt/qt_text.h"
#include "platform/roles/command_input_control.h"
#include "platform/roles/command_queue.h"
#include "sites/site_record.h"
#include "support/manual_scheduler.h"
#include "support/recording_ui.h"

namespace velko {
namespace {

// Plays the command queue and the input box in one object, so a test can see both what was sent
// and how often the focus was given back. The remaining input calls do nothing.
class Frame : public CommandQueue, public CommandInputControl {
 public:
  void QueueCommandString(const std::string& text) override { queued.push_back(text); }
  void focusInput() override { ++focus; }
  void append(const std::string&) override {}
  void replace(const std::string&) override {}
  void pasteAtCaret() override {}
  std::vector<std::string> queued;
  int focus = 0;
};

// Holds a single string for all registry names: the name is ignored, so any write replaces what
// the next read returns. Profile numbers are not kept, and a read gives back the caller's default.
class Settings : public AutomationSettings {
 public:
  int GetProfileInt(std::string_view, std::string_view, int def) const override { return def; }
  bool WriteProfileInt(std::string_view, std::string_view, int) override { return true; }
  std::string ReadRegValue(std::string_view) const override { return value; }
  bool WriteRegValue(std::string_view, std::string_view text) override {
    value = std::string(text);
    return true;
  }
  std::string value;
};

// Finds a widget by its object name at any depth below w. Renaming a child in a dialog therefore
// breaks these tests, and the failure prints the name that was looked for.
template <typename T>
T* child(QWidget& w, const char* name) {
  T* c = w.findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(c, nullptr) << name;
  return c;
}

// setText emits textChanged but not textEdited, which Qt keeps for edits made by the user. The
// signal is sent by hand so that the dialog's edit handlers run as they would while typing.
void typeInto(QLineEdit* edit, const QString& text) {
  edit->setText(text);
  emit edit->textEdited(text);
}

// A left click as the window system delivers it: press, then release.
void click(QWidget* widget, QPoint at) {
  // A mouse event carries the point both in the widget's own coordinates and on the screen. In the
  // release the last button argument is NoButton, as by then no button is held down. sendEvent
  // delivers before it returns and takes no ownership, so the events can live on the stack.
  const QPointF local(at);
  const QPointF global(widget->mapToGlobal(at));
  QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &release);
}

// The models and dialogs are locals of each test, built on these members and destroyed before
// them. Time in the clock moves when a test calls advance, so countdowns and cycles need no real
// waiting.
class WidgetTest : public ::testing::Test {
 protected:
  test::RecordingUserInterface ui;
  Frame frame;
  Settings settings;
  SiteRecord site;
  test::ManualScheduler clock;
  AliasTable aliases{ui};
};

TEST_F(WidgetTest, TriggerDialogAddsOncePerEditAndRowsFollowTheTable) {
  TriggerTable table;
  AutomationSwitches switches(settings, ui, site);
  TriggerDialogModel model(table, aliases, ui, switches);
  int aliasDialogs = 0;
  // Stands in for opening the alias dialog: it counts the calls and adds an alias at once, as if
  // the user had filled the dialog in.
  TriggerDialog dialog(model, table, [&] {
    ++aliasDialogs;
    aliases.AddAliasEntry("flee_~!south");
  });
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("触发器"));
  EXPECT_EQ(dialog.list()->headerItem()->text(3), QStringLiteral("执行命令"));

  child<QComboBox>(dialog, "class")->setEditText(QStringLiteral("战斗"));
  typeInto(child<QLineEdit>(dialog, "name"), QStringLiteral("受伤"));
  typeInto(child<QLineEdit>(dialog, "text"), QStringLiteral("你受伤了"));
  child<QComboBox>(dialog, "command")->setEditText(QStringLiteral("flee"));
  child<QCheckBox>(dialog, "classEnabled")->setChecked(true);
  child<QPushButton>(dialog, "add")->click();
  // The second click comes with the form unchanged since the first and must add nothing, so the
  // table still holds one trigger.
  child<QPushButton>(dialog, "add")->click();
  ASSERT_EQ(table.size(), 1u);
  // The form works in Unicode and the table in GBK, so the text typed above has to arrive
  // converted.
  EXPECT_EQ(table.at(0).text(), gbk(u8"你受伤了"));
  EXPECT_TRUE(table.at(0).enabled);
  ASSERT_EQ(dialog.list()->topLevelItemCount(), 1);
  QTreeWidgetItem* row = dialog.list()->topLevelItem(0);
  EXPECT_EQ(row->text(0), QStringLiteral("战斗"));
  EXPECT_EQ(row->checkState(0), Qt::Checked);
  // The way back: ticking or clearing the box in the row has to change the record in the table.
  row->setCheckState(0, Qt::Unchecked);
  EXPECT_FALSE(table.at(0).enabled);

  child<QPushButton>(dialog, "addAlias")->click();
  EXPECT_EQ(aliasDialogs, 1);
  QComboBox* command = child<QComboBox>(dialog, "command");
  // The command box offers the names of the aliases. Its one item is the alias the callback has
  // just added, so the box has to follow the alias table while the dialog is open.
  ASSERT_EQ(command->count(), 1);
  EXPECT_EQ(command->itemText(0), QStringLiteral("flee"));

  // A name field takes at most 20 bytes, never half a character.
  QLineEdit* name = child<QLineEdit>(dialog, "name");
  // Eleven characters are 22 bytes in GBK. The limit of 20 keeps the first ten, and the last is
  // dropped whole.
  typeInto(name, QStringLiteral("一二三四五六七八九十壹"));
  // Sent again with the text already cut, which must leave it alone: ten characters are exactly 20
  // bytes and still fit.
  emit name->textEdited(name->text());
  EXPECT_EQ(name->text(), QStringLiteral("一二三四五六七八九十"));
}

TEST_F(WidgetTest, ClickingATriggersCheckBoxKeepsItsRowAndFlipsTheTrigger) {
  TriggerTable table;
  AutomationSwitches switches(settings, ui, site);
  TriggerDialogModel model(table, aliases, ui, switches);
  TriggerDialog dialog(model, table, [] {});
  TriggerRecord first;
  first.setName("one");
  first.enabled = 1;
  table.Add(first);
  TriggerRecord second;
  second.setName("two");
  table.Add(second);
  // Shown so that the list is laid out and the rectangles asked for below describe rows that have
  // a place on the screen.
  dialog.show();

  QTreeWidget* list = dialog.list();
  // A row the table's change would have thrown away while its own check box was being set.
  const QPersistentModelIndex kept(list->model()->index(0, 0));
  // A persistent index turns invalid when its row is removed. Refilling the list with equal rows
  // would look the same but invalidate both, so these two tell an update in place from a rebuild.
  const QPersistentModelIndex other(list->model()->index(1, 0));
  // Asks the style where it draws the check box, as its place differs between platforms. The
  // option has to carry the row's rectangle and the check indicator feature, from which the style
  // works out the box.
  QStyleOptionViewItem option;
  option.initFrom(list->viewport());
  option.rect = list->visualRect(kept);
  option.features = QStyleOptionViewItem::HasCheckIndicator;
  const QRect box = list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list);
  ASSERT_TRUE(box.isValid());

  // A real click goes through the list's own handling, so the table changes while the item is
  // still in the middle of setting its check state. Setting the state by a call would not test
  // that path.
  click(list->viewport(), box.center());
  EXPECT_FALSE(table.at(0).enabled);
  EXPECT_TRUE(kept.isValid());
  EXPECT_TRUE(other.isValid());
  EXPECT_EQ(list->topLevelItem(0)->checkState(0), Qt::Unchecked);
  click(list->viewport(), box.center());
  EXPECT_TRUE(table.at(0).enabled);
  EXPECT_FALSE(table.at(1).enabled);
  EXPECT_EQ(list->topLevelItem(0)->checkState(0), Qt::Checked);

  // Rows still follow the table as it grows and shrinks.
  table.Remove(0);
  ASSERT_EQ(list->topLevelItemCount(), 1);
  EXPECT_EQ(list->topLevelItem(0)->text(1), QStringLiteral("two"));
  EXPECT_EQ(list->topLevelItem(0)->checkState(0), Qt::Unchecked);
  // The local record is still enabled, since the clicks changed the table's record and not this
  // one. It is added at the end, so "one" now stands in row 1 and is ticked.
  table.Add(first);
  ASSERT_EQ(list->topLevelItemCount(), 2);
  EXPECT_EQ(list->topLevelItem(1)->text(1), QStringLiteral("one"));
  EXPECT_EQ(list->topLevelItem(1)->checkState(0), Qt::Checked);
}

// With the first look field true and no valid colours given, the bar shows its own pair, light
// yellow on dark blue. The next test sets the field to false and gets the colours it passes in.
TEST_F(WidgetTest, AliasBarListsRunsAndColours) {
  AliasBarModel model(aliases, frame, ui, settings);
  AliasBar bar(model, frame, ui, AliasBarLook{true, QColor(), QColor(), QFont()}, &clock);
  EXPECT_EQ(bar.windowTitle(), QStringLiteral("Brenmar Short"));
  aliases.AddAliasEntry(gbk(u8"回家_~!recall;n"));
  ASSERT_EQ(bar.list()->topLevelItemCount(), 1);
  EXPECT_EQ(bar.list()->topLevelItem(0)->text(0), QStringLiteral("回家"));
  EXPECT_EQ(bar.list()->topLevelItem(0)->text(1), QStringLiteral("recall;n"));
  emit bar.list()->itemDoubleClicked(bar.list()->topLevelItem(0), 0);
  EXPECT_EQ(frame.queued, (std::vector<std::string>{"recall;n"}));
  EXPECT_EQ(bar.list()->palette().color(QPalette::Base), QColor(20, 20, 80));
  EXPECT_EQ(bar.list()->palette().color(QPalette::Text), QColor(255, 255, 192));
  // With no row chosen the bar shows a message asking for one instead of opening a dialog.
  bar.modifyAlias(std::nullopt);
  EXPECT_EQ(ui.messages(), (std::vector<std::string>{gbk(u8"请选择要修改的命令!")}));
}

// The three cases are the rules in turn: a text colour that differs from the background is kept, a
// missing one on black becomes white, and one equal to a light background becomes black.
TEST_F(WidgetTest, AliasBarNamesAreReadableOnTheProgramsColours) {
  AliasBarModel model(aliases, frame, ui, settings);
  struct Case {
    QColor background, text, shown;
  };
  for (const Case& c : {Case{QColor(0, 0, 0), QColor(192, 192, 192), QColor(192, 192, 192)},
                        Case{QColor(0, 0, 0), QColor(), QColor(Qt::white)},
                        Case{QColor(250, 250, 250), QColor(250, 250, 250), QColor(Qt::black)}}) {
    // The look is given to the constructor, so each case needs a bar of its own; the model is
    // shared.
    AliasBar bar(model, frame, ui, AliasBarLook{false, c.background, c.text, QFont()}, &clock);
    EXPECT_EQ(bar.list()->palette().color(QPalette::Base), c.background);
    EXPECT_EQ(bar.list()->palette().color(QPalette::Text), c.shown) << c.background.name().toStdString();
  }
}

TEST_F(WidgetTest, DoubleClickingAnAliasRunsItAndGivesTheKeysBackToTheCommandBox) {
  AliasBarModel model(aliases, frame, ui, settings);
  AliasBar bar(model, frame, ui, AliasBarLook{true, QColor(), QColor(), QFont()}, &clock);
  aliases.AddAliasEntry("go_~!n;e");
  bar.show();
  QWidget* viewport = bar.list()->viewport();
  const QPoint at = bar.list()->visualItemRect(bar.list()->topLevelItem(0)).center();
  // A double click arrives as press, release, double-click, release, and the test sends all four.
  // The counts are read at the end, so they also show that the first single click did not run the
  // alias as well.
  click(viewport, at);
  QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(at), QPointF(viewport->mapToGlobal(at)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &twice);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), QPointF(viewport->mapToGlobal(at)), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &release);
  EXPECT_EQ(frame.queued, (std::vector<std::string>{"n;e"}));
  EXPECT_EQ(frame.focus, 1);
}

TEST_F(WidgetTest, TheAliasBarsCloseBoxUnticksItsItemAndIsRemembered) {
  Automation automation(frame, ui, settings, site, clock);
  AliasBar bar(automation.aliasBar(), frame, ui, AliasBarLook{true, QColor(), QColor(), QFont()}, &clock);
  TriggerDialog triggers(automation.triggerDialog(), automation.triggers(), [] {});
  TimerDialog timers(automation.timers());
  AutomationActions actions(automation, bar, triggers, timers);
  // Has to be set before applyStartVisibility, which takes the remembered state from the settings
  // and brings both the bar and its menu item into line with it.
  settings.value = "1";
  actions.applyStartVisibility();
  ASSERT_TRUE(bar.isVisible());
  ASSERT_TRUE(actions.showAliasBar->isChecked());

  // The object name Qt itself gives the close button in a dock widget's title bar. Clicking it
  // hides the bar without going through the menu action, so the action and the setting have to
  // follow the bar's visibility.
  auto* closeBox = bar.findChild<QAbstractButton*>(QStringLiteral("qt_dockwidget_closebutton"));
  ASSERT_NE(closeBox, nullptr);
  closeBox->click();
  EXPECT_FALSE(bar.isVisible());
  EXPECT_FALSE(actions.showAliasBar->isChecked());
  EXPECT_EQ(settings.value, "0");

  // The other direction: the action was left unticked by the close box, so one trigger ticks it,
  // shows the bar and stores "1".
  actions.showAliasBar->trigger();
  EXPECT_TRUE(bar.isVisible());
  EXPECT_EQ(settings.value, "1");
}

// At exit the frame's widgets go after the core objects they show. The
// automation's memory is scribbled over once it is gone, as a freed block may
// be by then: a widget that reached into it to stop listening would crash.
TEST_F(WidgetTest, TheWidgetsOutliveTheAutomationTheyShow) {
  // Raw storage with placement new parts the object's lifetime from that of its memory. The
  // destructor can then run while the block still belongs to the test and can be overwritten.
  alignas(Automation) unsigned char storage[sizeof(Automation)];
  auto* automation = new (storage) Automation(frame, ui, settings, site, clock);
  auto bar = std::make_unique<AliasBar>(automation->aliasBar(), frame, ui,
                                        AliasBarLook{true, QColor(), QColor(), QFont()}, &clock);
  auto triggers = std::make_unique<TriggerDialog>(automation->triggerDialog(), automation->triggers(), [] {});
  auto timers = std::make_unique<TimerDialog>(automation->timers());
  auto actions = std::make_unique<AutomationActions>(*automation, *bar, *triggers, *timers);
  automation->~Automation();
  std::memset(storage, 0xA5, sizeof storage);
  // Reverse of the order they were built in: the actions were given the other three widgets and go
  // first, while those still exist. By now none of the four may touch the automation they were
  // built from.
  actions.reset();
  timers.reset();
  triggers.reset();
  bar.reset();
}

TEST_F(WidgetTest, AliasDialogConfirmsWithLineBreaksAndClosesItself) {
  AliasDialog dialog(aliases, frame, ui, &clock);
  dialog.start(AliasDialogMode::Add);
  EXPECT_TRUE(dialog.isVisible());
  dialog.nameField()->setText(QStringLiteral("walk"));
  dialog.commandField()->setPlainText(QStringLiteral("n;w\ne"));
  dialog.confirmButton()->click();
  EXPECT_FALSE(dialog.isVisible());
  // The text field parts lines with a bare \n; the stored command has \r\n in its place, so
  // "n;w\ne" grows by one byte.
  EXPECT_EQ(aliases.entry(0)->command, "n;w\r\ne");
  EXPECT_EQ(frame.focus, 1);

  // The same dialog reused for the entry at index 0. In this mode the name can be read but not
  // changed, and the confirm button says 删除.
  dialog.start(AliasDialogMode::Delete, 0);
  EXPECT_TRUE(dialog.nameField()->isReadOnly());
  EXPECT_EQ(dialog.confirmButton()->text(), QStringLiteral("删除"));
  // The countdown starts at 60 seconds: after 41 the title shows 19, and 19 more bring it to zero
  // and close the dialog.
  clock.advance(41000);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("加入一条指令并定义别名: 19秒后关闭!"));
  clock.advance(19000);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(aliases.size(), 1u) << "closing by the countdown applies nothing";
}

TEST_F(WidgetTest, TimerDialogButtonsFollowTheRunState) {
  TimerDialogModel model(clock, frame, ui);
  TimerDialog dialog(model);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("定时器"));
  EXPECT_FALSE(dialog.button("pause")->isEnabled());
  QList<QLineEdit*> fields = dialog.findChildren<QLineEdit*>();
  ASSERT_GE(fields.size(), 4);
  // The form is filled through the model and not by typing; the add button takes its values from
  // there. Unit 0 is a valid time and appears in the row's text.
  model.setFormUnit(0);
  model.setFormCommand("hp");
  dialog.button("add")->click();
  ASSERT_EQ(dialog.list()->count(), 1);
  EXPECT_EQ(dialog.list()->item(0)->text(), QStringLiteral("hp 在0单位时间执行"));
  EXPECT_EQ(dialog.list()->item(0)->checkState(), Qt::Checked);

  dialog.button("start")->click();
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("定时器活动状态"));
  EXPECT_TRUE(dialog.button("pause")->isEnabled());
  // While the cycle runs, everything that edits the list, loads or saves it, or runs a command by
  // hand is locked, and pause is the way out.
  for (const char* name : {"start", "add", "delete", "clear", "modify", "save", "load", "runNow"}) {
    EXPECT_FALSE(dialog.button(name)->isEnabled()) << name;
  }
  clock.advance(1000);
  EXPECT_EQ(frame.queued, (std::vector<std::string>{"hp"}));
  EXPECT_EQ(dialog.statusLine()->text(), QStringLiteral("次数:0 当前:0 命令hp..."));
  // A row can still be unticked while the cycle runs. After that, 50 more seconds of clock time
  // must leave the queue at the one command sent before.
  dialog.list()->item(0)->setCheckState(Qt::Unchecked);
  clock.advance(50000);
  EXPECT_EQ(frame.queued.size(), 1u);

  // Pausing swaps the states back: the editing buttons return and pause itself is disabled, as it
  // was before the start.
  dialog.button("pause")->click();
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("定时器暂停状态"));
  EXPECT_TRUE(dialog.button("add")->isEnabled());
  EXPECT_FALSE(dialog.button("pause")->isEnabled());
}

}  // namespace
}  // namespace velko
