// A "ctell" arriving and the player opening the waiting messages: the queue
// keeps them oldest first; auto-pop opens at once, otherwise only the first
// waiting message starts the tray's flashing and (unless the frame is
// minimised) the indicator; the sound follows the site's sound switch.
#include "protocol/chat_arrival.h"

#include <gtest/gtest.h>

#include "protocol/chat_fakes.h"
#include "protocol/incoming_message_queue.h"
#include "protocol/indicator_blink.h"
#include "sites/site_record.h"
#include "support/manual_scheduler.h"

namespace velko {
namespace {

using Log = std::vector<std::string>;

// The one FrameFakes object fills five roles, so it is passed five times, and its calls and the
// window openings go into one log. The log is declared first because the fakes hold references to
// it.
struct ChatArrivalTest : ::testing::Test {
  test::CallLog log;
  test::RecordingChatWindows windows{log};
  test::FrameFakes frame{log};
  SiteRecord site;
  IncomingMessageQueue queue{windows};
  ChatArrival arrival{site, "/velko", queue, {frame, frame, frame, frame, frame}};

  ChatArrivalTest() { site.soundOption = 1; }
  // Gives the calls since the last take and empties the log, so each check sees only its own step.
  Log take() { return std::exchange(log, {}); }
};

TEST_F(ChatArrivalTest, WaitingMessagesOpenOldestFirstAndNothingOnceEmpty) {
  queue.append("a");
  queue.append("b");
  EXPECT_EQ(queue.count(), 2u);
  queue.ShowNextIncomingMessage();
  // Taking removes the record without opening a window, and an empty queue gives an empty string,
  // so the log holds only the first opening.
  EXPECT_EQ(queue.TakeNextIncomingMessage(), "b");
  EXPECT_EQ(queue.TakeNextIncomingMessage(), "");
  queue.ShowNextIncomingMessage();
  EXPECT_EQ(take(), (Log{"open0 a"}));
}

TEST_F(ChatArrivalTest, OnlyTheFirstOfSeveralWaitingMessagesStartsTheNotice) {
  arrival.receive("name=a;");
  arrival.receive("name=b;");
  arrival.receive("name=c;");
  // The notice starts once, for the first message; the sound is played for all three.
  EXPECT_EQ(take(), (Log{"tray flash", "indicator start", "sound /velko/wav/qmsg.wav", "sound /velko/wav/qmsg.wav",
                         "sound /velko/wav/qmsg.wav"}));
  EXPECT_EQ(queue.records(), (std::deque<std::string>{"name=a;", "name=b;", "name=c;"}));
}

TEST_F(ChatArrivalTest, AMinimisedFrameFlashesTheTrayButLeavesTheIndicator) {
  frame.minimised = true;
  site.soundOption = 0;
  arrival.receive("name=a;");
  EXPECT_EQ(take(), (Log{"tray flash"}));
  EXPECT_EQ(queue.count(), 1u);
}

TEST_F(ChatArrivalTest, AutoPopOpensTheMessageAtOnceWithoutANotice) {
  site.autoPop = 1;
  queue.append("older");
  arrival.receive("name=a;");
  // Auto-pop opens the oldest record, not the one just received: "older" was waiting, so it goes
  // first and the new one stays in the queue.
  EXPECT_EQ(take(), (Log{"open0 older", "sound /velko/wav/qmsg.wav"}));
  EXPECT_EQ(queue.records(), (std::deque<std::string>{"name=a;"}));
}

TEST_F(ChatArrivalTest, EachOpeningTakesTheOldestAndTheLastResetsTheNotice) {
  site.soundOption = 0;
  for (const char* record : {"1", "2", "3"}) arrival.receive(record);
  take();
  arrival.openWaiting();
  // While records remain, an opening starts the indicator again; the tray is reset and the
  // indicator stopped when the last one goes.
  EXPECT_EQ(take(), (Log{"open0 1", "indicator start"}));
  arrival.openWaiting();
  EXPECT_EQ(take(), (Log{"open0 2", "indicator start"}));
  arrival.openWaiting();
  EXPECT_EQ(take(), (Log{"open0 3", "tray reset", "indicator stop"}));
  // With none waiting, the HOT list.
  arrival.openWaiting();
  EXPECT_EQ(take(), (Log{"hot", "tray reset", "indicator stop", "tray reset", "indicator stop"}));
}

TEST_F(ChatArrivalTest, TheQueueOutlivesTheArrivalRuleThatFilledIt) {
  // The rule is rebuilt with a new connection's site; the queue is the run's.
  {
    ChatArrival first{site, "/velko", queue, {frame, frame, frame, frame, frame}};
    first.receive("1");
  }
  ChatArrival second{site, "/velko", queue, {frame, frame, frame, frame, frame}};
  second.receive("2");
  take();
  second.openWaiting();
  EXPECT_EQ(take(), (Log{"open0 1", "indicator start"}));
}

TEST(IndicatorBlinkTest, SwapsItsPicturesEvery500MsUntilStopped) {
  test::ManualScheduler clock;
  IndicatorBlink blink(clock);
  int repaints = 0;
  Connection watch = blink.changed.connect([&] { ++repaints; });
  blink.startBlinking();
  EXPECT_TRUE(clock.isTimerActive(IndicatorBlink::kTimerId));
  EXPECT_EQ(clock.intervalOf(IndicatorBlink::kTimerId), 500);
  clock.advance(499);
  // The swap comes at 500 ms exactly: still picture 0 at 499, picture 1 one millisecond later, 0
  // again at 1000 and 1 at 1500.
  EXPECT_EQ(blink.picture(), 0);
  clock.advance(1);
  EXPECT_EQ(blink.picture(), 1);
  clock.advance(500);
  EXPECT_EQ(blink.picture(), 0);
  clock.advance(500);
  blink.stopBlinking();
  EXPECT_FALSE(blink.blinking());
  // Stopping goes back from picture 1 to 0, and the change count then stays at 4 however far the
  // clock runs.
  EXPECT_EQ(blink.picture(), 0);
  EXPECT_EQ(repaints, 4);
  clock.advance(5000);
  EXPECT_EQ(repaints, 4);
}

}  // namespace
}  // namespace velko
