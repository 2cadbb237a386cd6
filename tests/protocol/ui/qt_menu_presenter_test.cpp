// The server menu as a QMenu: its items in order, each reporting its index,
// opened at the point, usable from the keyboard.
#include "protocol/ui/qt_menu_presenter.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QWidget>

#include "common/text_codec.h"

namespace velko {
namespace {

// Has the presenter build real menus from lists of GBK texts and records the indexes it reports.
// The first callback turns the owner of a menu into the widget it is opened over, the second
// receives the position of the chosen item. popUp returns while the menu is open, so a test can
// fetch it with menu() and trigger an action or send it keys.
struct QtMenuPresenterTest : ::testing::Test {
  QWidget sidePanel;
  QWidget statusPanel;
  std::vector<int> chosen;
  QtMenuPresenter presenter{[this](MenuOwner owner) { return owner == MenuOwner::SidePanel ? &sidePanel : &statusPanel; },
                            [this](int index) { chosen.push_back(index); }};
  std::vector<std::string> items{gbk(u8"看看长剑"), gbk(u8"拿起长剑"), "look", "get", gbk(u8"丢下")};
};

TEST_F(QtMenuPresenterTest, EachItemReportsItsIndex) {
  ASSERT_TRUE(presenter.popUp(items, ScreenPoint{100, 120}, MenuOwner::StatusPanel));
  QMenu* menu = presenter.menu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->parentWidget(), &statusPanel);
  EXPECT_TRUE(menu->isVisible());
  EXPECT_EQ(menu->pos(), QPoint(100, 120));
  const QList<QAction*> actions = menu->actions();
  ASSERT_EQ(actions.size(), 5);
  EXPECT_EQ(actions[0]->text(), QStringLiteral("看看长剑"));
  EXPECT_EQ(actions[4]->text(), QStringLiteral("丢下"));
  // The item is "get", but what comes back is its position, counted from 0.
  actions[3]->trigger();
  EXPECT_EQ(chosen, std::vector<int>{3});
}

TEST_F(QtMenuPresenterTest, TheKeyboardChoosesAnItem) {
  presenter.popUp(items, ScreenPoint{10, 10}, MenuOwner::SidePanel);
  QMenu* menu = presenter.menu();
  // A fresh menu has no active item: the first Down goes to item 0, the second to item 1, and
  // Return chooses it.
  for (int key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(menu, &press);
  }
  EXPECT_EQ(chosen, std::vector<int>{1});
}

TEST_F(QtMenuPresenterTest, ANewMenuReplacesTheOpenOne) {
  presenter.popUp(items, ScreenPoint{10, 10}, MenuOwner::SidePanel);
  QPointer<QMenu> first = presenter.menu();
  presenter.popUp({"north"}, ScreenPoint{20, 20}, MenuOwner::SidePanel);
  // The first menu is already deleted when popUp returns, with no events processed in between.
  EXPECT_FALSE(first);
  ASSERT_EQ(presenter.menu()->actions().size(), 1);
  presenter.menu()->actions()[0]->trigger();
  // Counting starts again with the new menu, and the single entry shows that replacing the old one
  // reported no choice.
  EXPECT_EQ(chosen, std::vector<int>{0});
}

}  // namespace
}  // namespace velko
