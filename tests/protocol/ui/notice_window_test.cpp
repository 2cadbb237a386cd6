// The notice window offscreen: a window of its own, not modal, showing the
// text, sized at least by its rule; the button and the countdown close it and
// call back once, and it deletes itself.
#include "protocol/ui/notice_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include "common/text_codec.h"
#include "support/manual_scheduler.h"

namespace velko {
namespace {

// Opens a real notice window over a parent frame and hands it a manual scheduler, so a test moves
// the countdown by advancing the clock instead of waiting. The window owns that scheduler, and
// clock is a bare pointer into it, usable only while the window lives. closes counts the
// callbacks, and the QPointer from open() turns null on deletion, which is how the tests see the
// window delete itself.
struct NoticeWindowTest : ::testing::Test {
  QWidget frame;
  test::ManualScheduler* clock = nullptr;
  int closes = 0;

  QPointer<NoticeWindow> open(const std::string& text) {
    auto scheduler = std::make_unique<test::ManualScheduler>();
    clock = scheduler.get();
    auto* window = new NoticeWindow(text, [this] { ++closes; }, std::move(scheduler), &frame);
    window->show();
    return window;
  }
  // A deferred delete waits for an event loop and the tests run none, so the posted delete events
  // are delivered by hand.
  static void runDeferredDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

TEST_F(NoticeWindowTest, AModelessWindowOfItsOwnShowsTheText) {
  QPointer<NoticeWindow> window = open(gbk(u8"系统将在五分钟后重新启动") + "\r\n" + gbk(u8"请及时下线"));
  EXPECT_TRUE(window->isWindow());
  EXPECT_FALSE(window->isModal());
  EXPECT_TRUE(window->isVisible());
  // The "\r\n" of the message becomes a single line break in the label.
  EXPECT_EQ(window->textLabel()->text(), QStringLiteral("系统将在五分钟后重新启动\n请及时下线"));
  EXPECT_EQ(window->windowTitle(), QStringLiteral("请注意..."));
  EXPECT_EQ(window->closeButton()->text(), QStringLiteral("关 闭"));
  EXPECT_EQ(window->closeButton()->size(), QSize(80, 22));
  const NoticeLayout& rule = window->notice().layout();
  EXPECT_GE(window->width(), rule.widthPx());
  EXPECT_GE(window->height(), rule.heightPx(0));
  window->close();
}

TEST_F(NoticeWindowTest, AFontWiderThanTheRuleStillShowsTheWholeLine) {
  // "W" is far wider than the rule's 6 pixels a byte in any font.
  QPointer<NoticeWindow> window = open(std::string(40, 'W'));
  // A precondition: 40 bytes at 6 pixels come to 240, and unless the label needs more than the
  // rule gives, the next check proves nothing.
  ASSERT_GT(window->textLabel()->sizeHint().width(), window->notice().layout().widthPx());
  // The visible region leaves out what the parent clips, so a label wide enough but cut off by its
  // window fails here.
  EXPECT_GE(window->textLabel()->visibleRegion().boundingRect().width(), window->textLabel()->sizeHint().width());
  window->close();
}

TEST_F(NoticeWindowTest, TheButtonClosesItAndCallsBackOnce) {
  QPointer<NoticeWindow> window = open("hi");
  window->closeButton()->click();
  EXPECT_EQ(closes, 1);
  ASSERT_TRUE(window);
  EXPECT_FALSE(window->isVisible());
  // Runs past the end of the countdown while the closed window still exists; a second callback
  // would raise closes to 2.
  clock->advance(60'000);
  EXPECT_EQ(closes, 1);
  runDeferredDeletes();
  EXPECT_FALSE(window);
}

TEST_F(NoticeWindowTest, TheCountdownShowsInTheTitleAndClosesIt) {
  QPointer<NoticeWindow> window = open("hi");
  clock->advance(41'000);
  // 41 of the 60 seconds are gone, which leaves 19.
  EXPECT_EQ(window->windowTitle(), QStringLiteral("请注意...: 19秒后关闭!"));
  EXPECT_TRUE(window->isVisible());
  clock->advance(19'000);
  EXPECT_EQ(closes, 1);
  runDeferredDeletes();
  EXPECT_FALSE(window);
}

TEST_F(NoticeWindowTest, ClosedByTheWindowManagerItStillCallsBack) {
  QPointer<NoticeWindow> window = open("hi");
  window->close();
  EXPECT_EQ(closes, 1);
  runDeferredDeletes();
  EXPECT_FALSE(window);
}

}  // namespace
}  // namespace velko
