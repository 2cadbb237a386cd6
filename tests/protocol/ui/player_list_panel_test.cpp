// The player list panel shows its model's view and hands the mouse and the
// keys to it.
#include "protocol/ui/player_list_panel.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>

#include "common/text_codec.h"
#include "protocol/player_lists.h"
#include "protocol/status_panel_fakes.h"
#include "sites/site_record.h"

namespace velko {
namespace {

using Log = std::vector<std::string>;

// Puts a panel over a model holding one online and three hot players, then drives it with
// synthetic mouse and key events. Events go through sendEvent, so their effects are there when the
// helper returns. What the user would see is read from the panel's widgets, and what the model
// asks of its surroundings from frame.log, which tests clear between steps so that a comparison
// covers one step.
void mouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
  QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), button, held, Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

void key(QWidget* widget, int code) {
  QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier);
  QApplication::sendEvent(widget, &press);
}

QStringList rows(const QListWidget* list) {
  QStringList out;
  for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
  return out;
}

// The members depend on their order: the model takes the site and the frame, and the panel takes
// the model, so each is built after what it refers to and destroyed before it. The players are
// added when the panel already exists.
class PlayerListPanelTest : public ::testing::Test {
 protected:
  PlayerListPanelTest() {
    model.AddOnlinePlayer(gbk(u8"张三(zhang)"), 901);
    model.AddHotPlayer(gbk(u8"王五(wang)"), 5);
    model.AddHotPlayer(gbk(u8"张三(zhang)"), 12);
    model.AddHotPlayer("Li(li)", 3);
  }
  // The item rectangle is in viewport coordinates, so an event at this point has to be sent to the
  // list's viewport and not to the list.
  QPoint centreOf(int row) const { return panel.list()->visualItemRect(panel.list()->item(row)).center(); }

  test::StatusPanelFrame frame;
  SiteRecord site;
  PlayerLists model{site, "/nonexistent", frame, frame};
  PlayerListPanel panel{model, frame};
};

TEST_F(PlayerListPanelTest, HiddenUntilAListIsShownThenTheSortedEntriesWithTheMark) {
  EXPECT_FALSE(panel.isVisible());
  EXPECT_EQ(panel.windowTitle(), QStringLiteral("[在线玩家列表]"));
  EXPECT_EQ(rows(panel.selector()), (QStringList{QStringLiteral("全体在线"), QStringLiteral("HOT列表"),
                                                 QStringLiteral("QQ历史"), QStringLiteral("========")}));
  EXPECT_EQ(panel.selector()->currentRow(), 0);

  panel.showList(PlayerListKind::Hot);
  EXPECT_TRUE(panel.isVisible());
  EXPECT_TRUE(panel.windowFlags().testFlag(Qt::Tool));
  EXPECT_EQ(panel.windowTitle(), QStringLiteral("HOT列表(3人)"));
  // GBK order: 王 (CDF5) before 张 (D5C5), as in pinyin; Unicode would put 张 (5F20) first.
  EXPECT_EQ(rows(panel.list()), (QStringList{"Li(li)", QStringLiteral("王五(wang)"), QStringLiteral("张三(zhang)★")}));
  EXPECT_EQ(panel.selector()->currentRow(), 1);

  // The server's batch refreshes the shown list.
  model.addEntries({{"Li(li)", 3}});
  // The batch puts Li(li) online, so the hot entry gains the mark that 张三, until then the one
  // online player, already had. It also makes the online count 1 + 1 = 2, as the title shows
  // further down.
  EXPECT_EQ(rows(panel.list()).front(), QStringLiteral("Li(li)★"));

  // The selector shows a list; its last row changes nothing.
  panel.selector()->setCurrentRow(3);
  // Row 3 is the line of equals signs; the selection jumps back to row 1, the list still shown.
  EXPECT_EQ(panel.selector()->currentRow(), 1);
  EXPECT_EQ(panel.windowTitle(), QStringLiteral("HOT列表(3人)"));
  panel.selector()->setCurrentRow(0);
  EXPECT_EQ(panel.windowTitle(), QStringLiteral("在线玩家(2人)"));
  EXPECT_EQ(model.selectedList(), PlayerListKind::Online);
}

TEST_F(PlayerListPanelTest, ADoubleClickOnAnEntryOpensAChatAndTheMenuRunsOnTheEntry) {
  panel.showList(PlayerListKind::Hot);
  // Lets the pending show and layout events run first, since the row's position is computed from
  // the laid-out list.
  QApplication::processEvents();
  QWidget* viewport = panel.list()->viewport();
  const QPoint on = centreOf(2);
  // Qt's order for a double click: press, release, then a double-click event in place of the
  // second press, and a last release.
  mouse(viewport, QEvent::MouseButtonPress, on, Qt::LeftButton, Qt::LeftButton);
  mouse(viewport, QEvent::MouseButtonRelease, on, Qt::LeftButton, Qt::NoButton);
  mouse(viewport, QEvent::MouseButtonDblClick, on, Qt::LeftButton, Qt::LeftButton);
  mouse(viewport, QEvent::MouseButtonRelease, on, Qt::LeftButton, Qt::NoButton);
  // Row 2 is 张三(zhang)★, split into name and ID without the mark, and his number 12 is padded to
  // five digits. A single log entry also shows that the plain click before the double click did
  // nothing.
  EXPECT_EQ(frame.log, (Log{"chat:name=" + gbk(u8"张三") + ";ID=zhang;icon=00012;string=;"}));
  frame.log.clear();

  // The signal is emitted directly, so the test does not depend on how the platform turns a right
  // click into a menu request.
  emit panel.list()->customContextMenuRequested(on);
  auto* menu = panel.findChild<QMenu*>();
  ASSERT_NE(menu, nullptr);
  QStringList labels;
  for (QAction* action : menu->actions()) labels << action->text();
  EXPECT_EQ(labels, (QStringList{QStringLiteral("从Hot列表中删除"), QStringLiteral("交谈..."), QStringLiteral("详细资料")}));
  menu->actions().at(2)->trigger();
  EXPECT_EQ(frame.log, (Log{"qqinfo zhang"}));  // without echo
  // The search below finds any menu under the panel, so this one must be gone before the panel is
  // asked for another.
  menu->close();

  // Below the last entry: no menu.
  frame.log.clear();
  QApplication::processEvents();
  emit panel.list()->customContextMenuRequested(QPoint(viewport->width() - 2, viewport->height() - 2));
  EXPECT_EQ(panel.findChild<QMenu*>(), nullptr);
}

TEST_F(PlayerListPanelTest, EscAndEnterHideThePanelAndGiveTheInputTheFocus) {
  // Return and Enter are separate key codes in Qt, the main key and the one on the keypad. Every
  // pass shows the panel again because the pass before hid it.
  for (int code : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
    SCOPED_TRACE(code);
    frame.log.clear();
    panel.showList(PlayerListKind::Online);
    ASSERT_TRUE(panel.isVisible());
    key(panel.list(), code);
    EXPECT_FALSE(panel.isVisible());
    EXPECT_FALSE(model.panelShown());
    // The log was cleared before showList, so showing the panel leaves the focus alone and hiding
    // it moves the focus once.
    EXPECT_EQ(frame.log, (Log{"focus"}));
  }
  // Hidden, a batch from the server leaves it hidden.
  model.addEntries({{"new(new)", 1}});
  EXPECT_FALSE(panel.isVisible());
}

}  // namespace
}  // namespace velko
