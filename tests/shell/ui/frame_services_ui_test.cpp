/*
 * Tests the Qt side of the tray icon and of the frame window on real widgets, without a
 * notification area. The tray menu is checked against the main frame whose actions it passes on,
 * and the window wrapper against the minimise and activation events it reacts to. Some effects
 * arrive only through the event loop, so a helper runs the loop until a condition holds.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QMenu>

#include "common/settings_store.h"
#include "shell/ui/main_frame.h"
#include "shell/ui/qt_frame_window.h"
#include "shell/ui/qt_tray_icon.h"
#include "support/temp_dir.h"

namespace velko {
namespace {

// Runs the event loop until the condition holds (or a generous bound passes).
bool processUntil(const std::function<bool()>& ready) {
  QElapsedTimer t;
  t.start();
  while (!ready() && t.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  // The condition is asked once more after the loop, so running out of the 5000 ms gives false and
  // a failed check, not a hang.
  return ready();
}

// Matches the whole label and gives null when no item carries it.
QAction* item(QMenu* menu, const QString& text) {
  for (QAction* a : menu->actions())
    if (a->text() == text) return a;
  return nullptr;
}

TEST(QtTrayIcon, TaskMenuFollowsAndTriggersTheFramesActions) {
  test::TempDir dir;
  SettingsStore store(dir.path());
  CMainFrame frame(store);
  QtTrayIcon tray(frame);
  QStringList texts;
  // Separators have no text to compare, so they stand as "-" in the list and their places are
  // checked too.
  for (QAction* a : tray.menu()->actions()) texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
  EXPECT_EQ(texts, (QStringList{QStringLiteral(u"显示窗口"), QStringLiteral(u"隐藏窗口"), QStringLiteral(u"-"), QStringLiteral(u"登录进入"), QStringLiteral(u"退出登录"),
                                QStringLiteral(u"断网断线"), QStringLiteral(u"-"), QStringLiteral(u"退出")}));

  int exits = 0;
  int hides = 0;
  frame.onAction(MenuKey::Exit, [&] { ++exits; });
  tray.onHideWindow = [&] { ++hides; };
  // The menu is never popped up here, so the signal is sent by hand. The exit handler was attached
  // after the tray had been built, and this is the moment for the menu to catch up with the frame.
  emit tray.menu()->aboutToShow();
  EXPECT_TRUE(item(tray.menu(), QStringLiteral(u"退出"))->isEnabled());
  EXPECT_FALSE(item(tray.menu(), QStringLiteral(u"登录进入"))->isEnabled());  // nothing took the frame's item yet
  item(tray.menu(), QStringLiteral(u"退出"))->trigger();
  item(tray.menu(), QStringLiteral(u"登录进入"))->trigger();
  item(tray.menu(), QStringLiteral(u"隐藏窗口"))->trigger();
  EXPECT_EQ(exits, 1);
  EXPECT_EQ(hides, 1);
  EXPECT_FALSE(QtTrayIcon::picture(TrayIconKind::Message150).isNull());
}

TEST(QtTrayIcon, WithoutANotificationAreaTheIconNeverCountsAsShown) {
  test::TempDir dir;
  SettingsStore store(dir.path());
  CMainFrame frame(store);
  QtTrayIcon tray(frame);
  ASSERT_FALSE(tray.available());  // offscreen has none
  tray.show();
  EXPECT_FALSE(tray.isShown());
}

TEST(QtFrameWindow, MinimiseHidesOnlyWhenAskedAndActivationFocusesTheInput) {
  for (bool hides : {false, true}) {
    QWidget window;
    int focused = 0;
    QtFrameWindow frame(window, [&] { ++focused; });
    frame.setHidesOnMinimise([hides] { return hides; });
    window.show();
    QEvent activate(QEvent::WindowActivate);
    // Sent directly, so the result does not hang on whether the platform activates the window.
    QCoreApplication::sendEvent(&window, &activate);
    EXPECT_EQ(focused, 1);

    window.showMinimized();
    ASSERT_TRUE(processUntil([&] { return window.isMinimized(); }));
    if (hides) {
      // The hiding may follow the minimising only after a turn of the event loop, so it is waited
      // for.
      EXPECT_TRUE(processUntil([&] { return !window.isVisible(); }));
      // Has to undo both states at once, the hiding and the minimising.
      frame.show();
      EXPECT_TRUE(window.isVisible());
      EXPECT_FALSE(window.isMinimized());
    } else {
      // Gives a hide that was wrongly queued the chance to happen before the window is checked.
      QCoreApplication::processEvents();
      EXPECT_TRUE(window.isVisible());
      // Minimised: the activation leaves the keyboard where it is.
      QCoreApplication::sendEvent(&window, &activate);
      EXPECT_EQ(focused, 1);
    }
  }
}

}  // namespace
}  // namespace velko
