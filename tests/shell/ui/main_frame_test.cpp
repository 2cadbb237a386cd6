/*
 * Builds the real main frame on a settings store in a temporary directory and checks its starting
 * layout, its actions and what it keeps between runs. Window placement and bar layout are saved
 * and restored by separate calls, so each has its own test. The last test covers global keys when
 * there is no X display, where registration has to fail with messages.
 */
#include "shell/ui/main_frame.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDockWidget>
#include <QMenuBar>
#include <QToolButton>

#include "common/text_codec.h"
#include "shell/hot_keys.h"
#include "common/settings_store.h"
#include "shell/ui/x11_hot_keys.h"
#include "support/temp_dir.h"

namespace velko {
namespace {

TEST(MainFrame, HasItsBarsPanesSwitchesAndMenus) {
  test::TempDir dir;
  SettingsStore store(dir.path());
  CMainFrame frame(store);
  struct BarCase {
    CMainFrame::Bar bar;
    const char* name;
    Qt::DockWidgetArea start;
  } bars[] = {{CMainFrame::ShortBar, "Brenmar Short", Qt::LeftDockWidgetArea},
              {CMainFrame::CommBar, "Brenmar Comm", Qt::RightDockWidgetArea},
              {CMainFrame::ListBar, "Brenmar List", Qt::BottomDockWidgetArea}};
  for (const BarCase& b : bars) {
    // QMainWindow finds its dock widgets by object name when it restores a saved state, so a
    // changed name would lose the bar's stored place.
    EXPECT_EQ(frame.bar(b.bar)->objectName(), QString::fromLatin1(b.name));
    EXPECT_EQ(frame.dockWidgetArea(frame.bar(b.bar)), b.start);
  }
  EXPECT_EQ(frame.paneText(CMainFrame::MessagePane), QStringLiteral(u"就绪"));
  EXPECT_EQ(frame.paneText(CMainFrame::DirectionPane), QStringLiteral(u"方向"));
  EXPECT_EQ(frame.switchButton(CMainFrame::SwitchButton::Trigger)->toolTip(), QStringLiteral(u"打开或者关闭触发器"));
  EXPECT_EQ(frame.switchButton(CMainFrame::SwitchButton::Explain)->toolTip(), QStringLiteral(u"打开或者关闭'# ;' 解释"));
  EXPECT_EQ(frame.portraitButton()->text(), QStringLiteral("(&C)"));

  ASSERT_NE(frame.action(MenuKey::Login), nullptr);
  EXPECT_EQ(frame.action(MenuKey::Login)->text(), QStringLiteral(u"登录进入(&L)\tCtrl+L"));
  // An action without a handler stays disabled. Attaching one with onAction enables it, and the
  // trigger below then reaches the handler.
  EXPECT_FALSE(frame.action(MenuKey::Login)->isEnabled());  // until the session takes it
  bool ran = false;
  frame.onAction(MenuKey::Login, [&] { ran = true; });
  frame.action(MenuKey::Login)->trigger();
  EXPECT_TRUE(ran);
}

TEST(MainFrame, PlacementIsReadAndWrittenInTheWindowSection) {
  test::TempDir dir;
  SettingsStore store(dir.path());
  store.WriteProfileInt("Window", "left", 10);
  store.WriteProfileInt("Window", "top", 20);
  // The section holds edges, not sizes: 810 - 10 gives the width 800 and 620 - 20 the height 600.
  // These edges lie one past the last pixel, whereas QRect::right() would give 809. Saving goes
  // the other way, 30 + 700 = 730 and 40 + 500 = 540.
  store.WriteProfileInt("Window", "right", 810);
  store.WriteProfileInt("Window", "bottom", 620);
  CMainFrame frame(store);
  frame.restorePlacement();
  EXPECT_EQ(frame.geometry(), QRect(10, 20, 800, 600));
  frame.setGeometry(30, 40, 700, 500);
  frame.savePlacement();
  EXPECT_EQ(store.GetProfileInt("Window", "left", 0), 30);
  EXPECT_EQ(store.GetProfileInt("Window", "right", 0), 730);
  EXPECT_EQ(store.GetProfileInt("Window", "top", 0), 40);
  EXPECT_EQ(store.GetProfileInt("Window", "bottom", 0), 540);
}

TEST(MainFrame, BarLayoutSurvivesARestart) {
  test::TempDir dir;
  SettingsStore store(dir.path());
  {
    // This frame is gone before the next one is built, so the layout can pass between them only
    // through the store.
    CMainFrame frame(store);
    frame.show();
    // The list bar starts at the bottom, so finding it at the top later proves that the layout was
    // restored and is not the default.
    frame.addDockWidget(Qt::TopDockWidgetArea, frame.bar(CMainFrame::ListBar));
    frame.saveBarLayout();
  }
  EXPECT_FALSE(store.ReadRegValueAt("Software\\Brenmar\\Velko\\Settings\\Toolbar", "Brenmar Settings").empty());
  CMainFrame again(store);
  again.show();
  again.restoreBarLayout();
  EXPECT_EQ(again.dockWidgetArea(again.bar(CMainFrame::ListBar)), Qt::TopDockWidgetArea);
}

TEST(MainFrame, WithoutAnXDisplayHotKeysFailWithTheirMessages) {
  // Offscreen: the X11 interface may exist, but it has no display; nothing crashes.
  X11HotKeys keys;
  EXPECT_FALSE(keys.available());
  // The second key is tried although the first has failed, so there are two messages, the one for
  // the hide key first.
  auto messages = RegisterFrameHotKeys(keys, 6, 96);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0], gbk(u8"Velko_HIDE 热键注册失败,请到设置中去修改隐藏热键!"));
  EXPECT_EQ(messages[1], gbk(u8"Velko_QQ 热键注册失败!"));
}

}  // namespace
}  // namespace velko
