// Typed command lines and queued alias strings in the wired client: the ";"
// and "#" grammar reaches the server in order with its pauses, and while a
// wait runs (on the interface thread for a typed line, on the sender's
// worker for an alias) the window keeps painting and the socket keeps being
// read.
#include <gtest/gtest.h>

#include <QEvent>
#include <QTimer>
#include <fstream>

#include "automation/alias_file.h"
#include "automation/automation.h"
#include "common/text_codec.h"
#include "e2e/connected_fixture.h"
#include "e2e/running_client.h"
#include "e2e/scripted_server.h"
#include "support/temp_dir.h"
#include "terminal/ui/mud_view.h"

namespace velko::e2e {
namespace {

namespace fs = std::filesystem;

std::int64_t msBetween(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(b - a).count();
}

// Counts the paint events the terminal view receives while a timer of ours
// asks it for one every 20 ms, as new text would.
class ViewPaints : public QObject {
 public:
  explicit ViewPaints(CMudView& view) : m_viewport(*view.viewport()) {
    m_viewport.installEventFilter(this);
    m_ask.setInterval(20);
    QObject::connect(&m_ask, &QTimer::timeout, this, [this] { m_viewport.update(); });
    m_ask.start();
  }
  ~ViewPaints() override { m_viewport.removeEventFilter(this); }
  int count() const { return m_count; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &m_viewport && event->type() == QEvent::Paint) ++m_count;
    return false;
  }

 private:
  QWidget& m_viewport;
  QTimer m_ask;
  int m_count = 0;
};

class Commands : public ConnectedClientTest {};

TEST_F(Commands, ATypedLineSendsItsPiecesInOrderWithTheWaitAndKeepsPainting) {
  ViewPaints paints(*client->app().view());
  const int before = paints.count();
  client->typeLine("look;#3 n;#wa 200;s");  // returns when the whole line has run
  const int duringTheLine = paints.count() - before;

  ASSERT_TRUE(waitUntil([&] { return server.lines().size() >= 5; }));
  const std::vector<ReceivedLine> lines = server.lines();
  ASSERT_EQ(server.lineTexts(), (std::vector<std::string>{"look", "n", "n", "n", "s"}));
  EXPECT_GE(msBetween(lines[3].at, lines[4].at), 200);
  EXPECT_GE(msBetween(lines[0].at, lines[4].at), 200);
  // The wait pumped the event loop: the view's paint requests went through.
  RecordProperty("viewPaintsDuringTheLine", duringTheLine);
  EXPECT_GE(duringTheLine, 3);
  EXPECT_TRUE(client->ringContains("\033[1;31m>look\033[0m"));
  EXPECT_TRUE(client->ringContains("\033[1;31m>s\033[0m"));
}

// Each command of a typed line is echoed on a row of its own, and the
// server's answer starts its own row after them.
TEST_F(Commands, TheEchoesOfATypedLineEachEndTheirRow) {
  client->typeLine("s;say hi");
  ASSERT_TRUE(waitUntil([&] { return server.lines().size() >= 2; }));
  server.send(gbk(u8"城中大街") + "\r\n");
  ASSERT_TRUE(waitUntil([&] { return client->ringContains(gbk(u8"城中大街")); }));
  EXPECT_TRUE(client->ringHasLine(">s"));
  EXPECT_TRUE(client->ringHasLine(">say hi"));
  EXPECT_TRUE(client->ringHasLine(gbk(u8"城中大街")));
}

TEST_F(Commands, AQueuedAliasWaitsOnTheWorkerWhileTheWindowPaintsAndReads) {
  const fs::path file = dir.path() / "walk.cmd";
  {
    std::ofstream out(file, std::ios::binary);
    out << AliasFileMark() << "\r\n" << "#walk_~!n;#wa 500;s\r\n";
  }
  ASSERT_EQ(client->app().automation()->LoadAliasFile(file), FileResult::Ok);

  ViewPaints paints(*client->app().view());
  client->typeLine("#walk");  // queued: the key returns at once
  ASSERT_TRUE(waitUntil([&] { return server.received("n"); }));
  const int atFirst = paints.count();

  // Text that arrives during the wait is shown during the wait.
  const std::string wind = gbk(u8"一阵凉风从湖面吹过。");
  server.send(wind + "\r\n");
  ASSERT_TRUE(waitUntil([&] { return client->ringHasLine(wind); }));
  const Clock::time_point shown = Clock::now();
  ASSERT_TRUE(waitUntil([&] { return server.received("s"); }));
  const int duringTheWait = paints.count() - atFirst;

  const std::vector<ReceivedLine> lines = server.lines();
  ASSERT_EQ(server.lineTexts(), (std::vector<std::string>{"n", "s"}));
  // The gap is read where the server receives, so the scheduling of two
  // processes on a loaded machine can make it a few milliseconds shorter than
  // the 500 ms the worker waited (seen: 497); a missing wait would be ~0.
  EXPECT_GE(msBetween(lines[0].at, lines[1].at), 480);
  EXPECT_LT(shown, lines[1].at);
  // About 25 were asked for in the half second.
  RecordProperty("viewPaintsDuringTheWait", duringTheWait);
  EXPECT_GE(duringTheWait, 5);
}

TEST_F(Commands, AStringQueuedDuringAWaitRunsAfterIt) {
  const fs::path file = dir.path() / "two.cmd";
  {
    std::ofstream out(file, std::ios::binary);
    out << AliasFileMark() << "\r\n" << "#one_~!a;#wa 300;b\r\n" << "#two_~!c;d\r\n";
  }
  ASSERT_EQ(client->app().automation()->LoadAliasFile(file), FileResult::Ok);
  client->typeLine("#one");
  ASSERT_TRUE(waitUntil([&] { return server.received("a"); }));
  client->typeLine("#two");
  ASSERT_TRUE(waitUntil([&] { return server.lines().size() >= 4; }));
  EXPECT_EQ(server.lineTexts(), (std::vector<std::string>{"a", "b", "c", "d"}));
}

}  // namespace
}  // namespace velko::e2e
