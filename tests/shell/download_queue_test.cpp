// The download queue: one record per run, the next at once after a finished
// one, two tries per record, timer 54 taking whatever waits after a failure,
// and records that do not fit refused whole.
#include "shell/download_queue.h"

#include <gtest/gtest.h>

#include <memory>

#include "support/fake_http_fetcher.h"
#include "support/manual_scheduler.h"

namespace velko {
namespace {

constexpr int kTimer = DownloadQueue::downloadTimer;
constexpr int kInterval = DownloadQueue::downloadIntervalMs;

class DownloadQueueTest : public ::testing::Test {
 protected:
  // Declaration order matters: members are destroyed in reverse, so the queue goes before the
  // scheduler and fetcher it was given by reference.
  test::ManualScheduler scheduler;
  test::FakeHttpFetcher fetcher;
  DownloadQueue queue{scheduler, fetcher};
  std::vector<std::filesystem::path> ready;
  // Collects the path of each finished file. An empty ready list therefore proves that no success
  // was announced, not merely that no request was made.
  Connection readyConnection = queue.onFileReady.connect([this](const std::filesystem::path& p) { ready.push_back(p); });
};

TEST_F(DownloadQueueTest, AnErrorPageIsTriedOnceMoreAndThenDroppedWithoutAThirdRequest) {
  ASSERT_EQ(queue.QueueDownload("http://h/_00001.gif", "Icon/_00001.gif"), QueueOutcome::Queued);
  ASSERT_EQ(fetcher.pending(), 1u);  // started at once
  fetcher.answer(FetchResult::Failed);
  EXPECT_FALSE(queue.running());
  ASSERT_TRUE(scheduler.isTimerActive(kTimer));  // the failed record waits for the timer, not for another queueing
  EXPECT_EQ(scheduler.intervalOf(kTimer), kInterval);

  // The first expiry makes the second try, which raises attempts on the same record instead of
  // adding a new one.
  scheduler.advance(kInterval);
  ASSERT_EQ(fetcher.requests().size(), 2u);
  EXPECT_EQ(queue.records().at(0).attempts, 2u);
  fetcher.answer(FetchResult::Failed);

  // At the second expiry the record already has its two attempts, so it is dropped and the request
  // count stays at 2.
  scheduler.advance(kInterval);
  EXPECT_EQ(fetcher.requests().size(), 2u);
  EXPECT_TRUE(queue.records().empty());
  EXPECT_FALSE(queue.running());
  // The timer is given one more expiry to find the list empty; after that it must have stopped
  // itself.
  scheduler.advance(kInterval);
  EXPECT_FALSE(scheduler.isTimerActive(kTimer));
  EXPECT_TRUE(ready.empty());
}

TEST_F(DownloadQueueTest, ARecordQueuedDuringARunFollowsAFinishedOneAtOnceAndTheTimerThenStops) {
  queue.QueueDownload("http://h/a.gif", "a.gif");
  // The first record starts its run directly and needs no timer. Only the second, queued while
  // that run is in flight, arms it.
  EXPECT_FALSE(scheduler.isTimerActive(kTimer));
  queue.QueueDownload("http://h/b.gif", "b.gif");
  EXPECT_TRUE(scheduler.isTimerActive(kTimer));
  EXPECT_EQ(fetcher.requests().size(), 1u);

  fetcher.answer(FetchResult::Written);
  EXPECT_EQ(ready, std::vector<std::filesystem::path>{"a.gif"});
  ASSERT_EQ(fetcher.requests().size(), 2u);  // no ten-second wait behind a finished record
  EXPECT_EQ(fetcher.requests()[1].address, "http://h/b.gif");
  EXPECT_TRUE(queue.running());
  scheduler.advance(kInterval);  // the expiry finds a run in flight and starts nothing
  EXPECT_EQ(fetcher.requests().size(), 2u);
  fetcher.answer(FetchResult::Written);
  EXPECT_EQ(ready.size(), 2u);

  // Both records are done, so this expiry finds nothing waiting and switches the timer off without
  // a request.
  scheduler.advance(kInterval);
  EXPECT_FALSE(scheduler.isTimerActive(kTimer));
  EXPECT_EQ(fetcher.requests().size(), 2u);
}

TEST_F(DownloadQueueTest, ARecordBehindAFailedOneIsStillFetched) {
  queue.QueueDownload("http://h/a.gif", "a.gif");
  fetcher.answer(FetchResult::Failed);
  // Nothing runs now, so this starts a run at once: the failed head goes first.
  queue.QueueDownload("http://h/b.gif", "b.gif");
  ASSERT_EQ(fetcher.requests().size(), 2u);
  EXPECT_EQ(fetcher.requests()[1].address, "http://h/a.gif");
  // A file that could not be created uses up a try just as a failed fetch does, which brings a to
  // its limit of two.
  fetcher.answer(FetchResult::FileNotCreated);

  scheduler.advance(kInterval);  // a has had its two tries: dropped, and b is fetched in the same run
  ASSERT_EQ(fetcher.requests().size(), 3u);
  EXPECT_EQ(fetcher.requests()[2].address, "http://h/b.gif");
  fetcher.answer(FetchResult::Written);
  EXPECT_EQ(ready, std::vector<std::filesystem::path>{"b.gif"});
  EXPECT_TRUE(queue.records().empty());
}

// Written and NotHttp end a record after one answer, while Failed and FileNotCreated keep it for
// another try. Only Written announces a file, so a removed record doesn't by itself mean success.
TEST_F(DownloadQueueTest, EachResultKeepsOrRemovesTheRecord) {
  struct Case {
    FetchResult result;
    bool kept;
  };
  const Case cases[] = {{FetchResult::Written, false},
                        {FetchResult::NotHttp, false},
                        {FetchResult::Failed, true},
                        {FetchResult::FileNotCreated, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.result));
    // Each row gets its own clock, fetcher and queue, because a record kept by one row would
    // otherwise be the head of the next row's queue.
    test::ManualScheduler clock;
    test::FakeHttpFetcher http;
    DownloadQueue q(clock, http);
    int files = 0;
    Connection counting = q.onFileReady.connect([&](const std::filesystem::path&) { ++files; });
    q.QueueDownload("http://h/x.gif", "x.gif");
    http.answer(c.result);
    EXPECT_FALSE(q.running());
    EXPECT_EQ(q.records().size(), c.kept ? 1u : 0u);
    // The timer must be active exactly when the record is kept: nothing else would start the retry
    // if no further record were queued.
    EXPECT_EQ(clock.isTimerActive(kTimer), c.kept);
    EXPECT_EQ(files, c.result == FetchResult::Written ? 1 : 0);
  }
}

// The three return values are -1 with nothing queued, 0 while a run is already in flight, and 1
// when this call started one. The 0 case must not send a second request beside the first.
TEST_F(DownloadQueueTest, StartDownloadsSaysWhetherItStartedARun) {
  EXPECT_EQ(queue.StartDownloads(), -1);
  queue.QueueDownload("http://h/a.gif", "a.gif");
  EXPECT_EQ(queue.StartDownloads(), 0);
  EXPECT_EQ(fetcher.requests().size(), 1u);
  fetcher.answer(FetchResult::Failed);
  EXPECT_EQ(queue.StartDownloads(), 1);
  EXPECT_TRUE(queue.running());
  EXPECT_EQ(fetcher.requests().size(), 2u);
}

TEST_F(DownloadQueueTest, QueueingDuringARunArmsTheTimerWithoutPushingItBack) {
  queue.QueueDownload("http://h/a.gif", "a.gif");
  queue.QueueDownload("http://h/b.gif", "b.gif");
  // Queueing b armed the timer at time 0. At half the interval c is queued and a fails, and
  // neither may restart the countdown, so the retry comes at one full interval instead of one and
  // a half. The two halves add up to the full interval only while it is an even number of
  // milliseconds.
  scheduler.advance(kInterval / 2);
  queue.QueueDownload("http://h/c.gif", "c.gif");
  fetcher.answer(FetchResult::Failed);
  scheduler.advance(kInterval / 2);
  EXPECT_EQ(fetcher.requests().size(), 2u);  // the expiry of the first arming, not one pushed back by c
}

// The limits are counted in bytes: 79 for the address and 119 for the file name. An address of 78
// letters plus one two-byte character makes 80 and is refused, where cutting it to 79 would leave
// half a character.
TEST_F(DownloadQueueTest, RecordsThatDoNotFitAreRefusedWhole) {
  const std::string gbkChar = "\xB5\xC4";  // two bytes
  struct Case {
    std::string address;
    std::filesystem::path file;
    QueueOutcome outcome;
  };
  const Case cases[] = {
      {"", "a.gif", QueueOutcome::Ignored},
      {"http://h/a.gif", "", QueueOutcome::Ignored},
      {std::string(79, 'a'), "a.gif", QueueOutcome::Queued},
      {std::string(80, 'a'), "a.gif", QueueOutcome::TooLong},
      {std::string(78, 'a') + gbkChar, "a.gif", QueueOutcome::TooLong},  // never cut inside the character
      {"http://h/a.gif", std::string(119, 'f'), QueueOutcome::Queued},
      {"http://h/a.gif", std::string(120, 'f'), QueueOutcome::TooLong},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address + " " + c.file.string());
    test::ManualScheduler clock;
    test::FakeHttpFetcher http;
    DownloadQueue q(clock, http);
    EXPECT_EQ(q.QueueDownload(c.address, c.file), c.outcome);
    // An accepted record starts at once on its idle queue, so a request count of 0 shows that a
    // refused one left nothing behind to fetch.
    EXPECT_EQ(http.requests().size(), c.outcome == QueueOutcome::Queued ? 1u : 0u);
    if (c.outcome == QueueOutcome::Queued) {
      // Compares the full text, so an address at the 79-byte limit must arrive without losing its
      // last byte.
      EXPECT_EQ(http.requests()[0].address, c.address);
    }
  }
}

TEST_F(DownloadQueueTest, QueueDownloadOnceSkipsAFileThatWaitsAlready) {
  EXPECT_EQ(queue.QueueDownloadOnce("http://h/a.gif", "a.gif"), QueueOutcome::Queued);
  EXPECT_EQ(queue.QueueDownloadOnce("http://h/a.gif", "a.gif"), QueueOutcome::AlreadyQueued);
  // Plain QueueDownload makes no check for duplicates, so the same file now has two records. The
  // one in flight is still in the list, which is why QueueDownloadOnce saw it above.
  EXPECT_EQ(queue.QueueDownload("http://h/a.gif", "a.gif"), QueueOutcome::Queued);
  EXPECT_EQ(queue.records().size(), 2u);
  fetcher.answer(FetchResult::Written);
  scheduler.advance(kInterval);
  fetcher.answer(FetchResult::Written);
  // Both records were written and removed, so the same file may be queued again.
  EXPECT_EQ(queue.QueueDownloadOnce("http://h/a.gif", "a.gif"), QueueOutcome::Queued);
}

TEST(DownloadQueueLifetime, AnAnswerAfterTheQueueIsGoneIsHarmless) {
  test::ManualScheduler scheduler;
  test::FakeHttpFetcher fetcher;
  auto queue = std::make_unique<DownloadQueue>(scheduler, fetcher);
  queue->QueueDownload("http://h/a.gif", "a.gif");
  queue->QueueDownload("http://h/b.gif", "b.gif");
  // The second record is there to arm the timer; without it the check after the reset would hold
  // even if the destructor left timers running.
  ASSERT_TRUE(scheduler.isTimerActive(kTimer));
  queue.reset();
  EXPECT_FALSE(scheduler.isTimerActive(kTimer));
  // The fetcher still holds the request of the destroyed queue. Its answer must not reach the
  // queue's freed memory.
  fetcher.answer(FetchResult::Written);
}

}  // namespace
}  // namespace velko
