// The notice window's size from its text, its countdown on the manual clock,
// and the "alert" text's line marks.
#include "protocol/notice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/text_codec.h"
#include "support/manual_scheduler.h"

namespace velko {
namespace {

// The breaks stand only between the lines, so the text has exactly count lines; a trailing CR LF
// would count as one more.
std::string repeatLines(int count, const std::string& line) {
  std::string text;
  for (int i = 0; i < count; ++i) text += (i ? "\r\n" : "") + line;
  return text;
}

TEST(NoticeLayoutTest, LinesAndWidthFollowTheText) {
  // The expected width is the longest line in bytes plus 4, and at least 8: 20 bytes give 24,
  // while "hi" would give 6 and gets 8. A text of one line is given the height of three, but a
  // text of two lines keeps two.
  struct Case {
    const char* name;
    std::string text;
    int lines;
    int widthUnit;
  } cases[] = {
      {"one short line is three lines high", "hi", 3, 8},
      {"one line wider than the minimum", std::string(20, 'x'), 3, 24},
      {"a Chinese line counts its bytes", gbk(u8"天下第一剑客"), 3, 16},
      {"two lines", std::string(10, 'a') + "\r\n" + "bb", 2, 14},
      // A later line counts from its CR LF: 12 bytes + 2 for the CR LF.
      {"a long later line", "abc\r\n" + std::string(12, 'z'), 2, 18},
      {"a long later line in the middle", "abc\r\n" + std::string(12, 'z') + "\r\nq", 3, 18},
      {"a trailing CR LF is one more line", std::string(10, 'a') + "\r\n", 2, 14},
      {"a lone LF is no line break", "a\nb", 3, 8},
      {"empty", "", 3, 8},
      {"41 lines", repeatLines(41, "x"), 41, 8},
      {"the count stops at 41", repeatLines(60, "x"), 41, 8},
      // The width counts the 41 lines the window shows, not the rest.
      {"the width of lines past 41", repeatLines(41, "x") + "\r\n" + std::string(30, 'w'), 41, 8},
  };
  for (const Case& c : cases) {
    const NoticeLayout layout = MeasureNotice(c.text);
    EXPECT_EQ(layout.lines, c.lines) << c.name;
    EXPECT_EQ(layout.widthUnit, c.widthUnit) << c.name;
  }
}

TEST(NoticeLayoutTest, PixelsFromLinesAndWidth) {
  const NoticeLayout layout = MeasureNotice("hi");
  EXPECT_EQ(layout.widthPx(), 6 * 8 + 24);
  EXPECT_EQ(layout.heightPx(20), 3 * 14 + 20 + 60);
}

// Members are built from top to bottom, so the clock exists before the notice that takes it, and
// the list and counter exist before the handlers that write to them. The handlers connect after
// the notice is built, so its first title is not in the list.
struct NoticeCountdownTest : ::testing::Test {
  test::ManualScheduler clock;
  Notice notice{clock, "hi"};
  std::vector<std::string> titles;
  int closes = 0;
  Connection titleWatch = notice.titleChanged.connect([this](const std::string& t) { titles.push_back(t); });
  Connection closeWatch = notice.closed.connect([this] { ++closes; });
};

TEST_F(NoticeCountdownTest, CountsDownFrom19At41SecondsAndClosesAt60) {
  EXPECT_EQ(notice.title(), gbk(u8"请注意..."));
  // One millisecond short of 41 seconds the title is still the plain one; the single millisecond
  // below brings the first countdown title.
  clock.advance(40'999);
  EXPECT_TRUE(titles.empty());
  EXPECT_EQ(notice.title(), gbk(u8"请注意..."));
  clock.advance(1);
  ASSERT_EQ(titles.size(), 1u);
  EXPECT_EQ(titles.back(), gbk(u8"请注意...: 19秒后关闭!"));
  // This makes 58 seconds in all, so 60 - 58 = 2 are left, written with two digits.
  clock.advance(17'000);
  EXPECT_EQ(titles.back(), gbk(u8"请注意...: 02秒后关闭!"));
  clock.advance(1'000);
  EXPECT_EQ(notice.title(), gbk(u8"请注意...: 01秒后关闭!"));
  EXPECT_EQ(closes, 0);
  clock.advance(1'000);
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(notice.isClosed());
  EXPECT_FALSE(clock.isTimerActive(Notice::kTimerId));
  // Another minute shows that the end is final: no second close and no further title.
  clock.advance(60'000);
  EXPECT_EQ(closes, 1);
  // One title for each second from 41 to 59 makes 19; second 60 closes the notice without a title
  // of its own.
  EXPECT_EQ(titles.size(), 19u);
}

TEST_F(NoticeCountdownTest, ThePlayerClosingItEndsTheCountdown) {
  // 45 seconds is inside the countdown, so the timer is running with a changed title when the
  // player closes the notice.
  clock.advance(45'000);
  notice.close();
  // Closing twice must signal closed only once.
  notice.close();
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(clock.isTimerActive(Notice::kTimerId));
  clock.advance(60'000);
  EXPECT_EQ(closes, 1);
}

// Marks are taken in pairs from the left, so in "$$$" the first two become the break and the third
// stays as text. The window gets CR LF for each pair, the terminal a bare LF.
TEST(AlertTextTest, LineMarksBecomeLineBreaks) {
  struct Case {
    std::string text;
    std::string window;
    std::string terminal;
  } cases[] = {
      {"a$$b", "a\r\nb", "a\nb"},
      {"$$$$", "\r\n\r\n", "\n\n"},
      {"$$$", "\r\n$", "\n$"},
      {"plain", "plain", "plain"},
      {gbk(u8"注意$$下线"), gbk(u8"注意") + "\r\n" + gbk(u8"下线"), gbk(u8"注意") + "\n" + gbk(u8"下线")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AlertTextForWindow(c.text), c.window) << c.text;
    EXPECT_EQ(AlertTextForTerminal(c.text), c.terminal) << c.text;
  }
}

}  // namespace
}  // namespace velko
