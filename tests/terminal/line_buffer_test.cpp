#include "terminal/line_buffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>

#include <string>
#include <vector>

#include "common/gbk.h"
#include "common/text_codec.h"
#include "terminal/recording_painter.h"

namespace velko {
namespace {

class LineBufferTest : public ::testing::Test {
 protected:
  LineBuffer make(int width = 80, int lines = 1000, int tab = 2) {
    TerminalOptions o;
    o.maxWidth = width;
    o.bufferSize = lines;
    o.tabSize = tab;
    return LineBuffer(o);
  }
  // The stored line `back` lines before the current one.
  static std::string_view stored(const LineBuffer& b, int back) { return b.line(b.head() - back); }
};

TEST_F(LineBufferTest, TwoCallsMakeOneLine) {
  LineBuffer b = make();
  EXPECT_EQ(b.AddText(0, "abc"), 3);
  EXPECT_EQ(b.AddText(3, "def\n"), 0);
  EXPECT_EQ(stored(b, 1), "\033[0mabcdef\n");
  EXPECT_EQ(stored(b, 0), "");
  EXPECT_TRUE(b.lineEmpty());
}

TEST_F(LineBufferTest, WrapsAtTheWidth) {
  LineBuffer b = make(80);
  EXPECT_EQ(b.AddText(0, std::string(80, 'x') + "\n"), 0);
  EXPECT_EQ(stored(b, 1), "\033[0m" + std::string(80, 'x') + "\n");

  LineBuffer c = make(80);
  EXPECT_EQ(c.AddText(0, std::string(80, 'x') + "y"), 1);
  EXPECT_EQ(stored(c, 1), "\033[0m" + std::string(80, 'x'));
  EXPECT_EQ(stored(c, 0), "\033[0my");
}

TEST_F(LineBufferTest, NeverSplitsADoubleByteCharacter) {
  LineBuffer b = make(80);
  const std::string zhong = gbk(u8"中");
  b.AddText(0, std::string(79, 'x') + zhong + "\n");
  EXPECT_EQ(stored(b, 2), "\033[0m" + std::string(79, 'x'));
  EXPECT_EQ(stored(b, 1), "\033[0m" + zhong + "\n");
}

// 中 is "\xd6" "\xd0"; its second byte is no ASCII, so a wrap that lost
// track of the first byte would take it for a first byte.
struct CutCharacterCase {
  const char* name;
  std::vector<std::string> texts;   // one AddText each, in turn
  std::vector<std::string> lines;   // the stored lines, oldest first, the current one last
  int column;                       // reached at the end
  std::string painted;              // the runs of all lines, each run converted on its own
};

// Failures name the case rather than dump its bytes.
void PrintTo(const CutCharacterCase& c, std::ostream* os) { *os << c.name; }

class CutCharacterWrap : public LineBufferTest, public ::testing::WithParamInterface<CutCharacterCase> {};

TEST_P(CutCharacterWrap, NeverSplitsTheCharacter) {
  const auto& c = GetParam();
  LineBuffer b = make(10);
  int col = 0;
  for (const auto& t : c.texts) col = b.AddText(col, t);
  EXPECT_EQ(col, c.column) << c.name;
  const int n = static_cast<int>(c.lines.size());
  test::RecordingPainter p;
  for (int k = 0; k < n; ++k) {
    EXPECT_EQ(stored(b, n - 1 - k), c.lines[static_cast<std::size_t>(k)]) << c.name << ", line " << k;
    b.PaintLine(b.head() - (n - 1 - k), 0, k, p);
  }
  EXPECT_EQ(p.text(), c.painted) << c.name;
}

const std::string kX8(8, 'x');
const std::string kX9(9, 'x');

INSTANTIATE_TEST_SUITE_P(
    Characters, CutCharacterWrap,
    ::testing::Values(
        CutCharacterCase{"first byte on the last cell goes to the next line",
                         {kX9 + "\xd6\033[31m\xd0\n"},
                         {"\033[0m" + kX9, "\033[0m\xd6\033[31m\xd0\n", ""},
                         0,
                         kX9 + "中"},
        CutCharacterCase{"both bytes fit: the next byte wraps",
                         {kX8 + "\xd6\033[31m\xd0y"},
                         {"\033[0m" + kX8 + "\xd6\033[31m\xd0", "\033[0m\033[31my"},
                         1,
                         kX8 + "中y"},
        CutCharacterCase{"the sequence is cut between two reads",
                         {kX8 + "\xd6\033[3", "1m\xd0y"},
                         {"\033[0m" + kX8 + "\xd6\033[31m\xd0", "\033[0m\033[31my"},
                         1,
                         kX8 + "中y"},
        CutCharacterCase{"the read ends after the first byte",
                         {kX8 + "\xd6", "\xd0y"},
                         {"\033[0m" + kX8 + "\xd6\xd0", "\033[0my"},
                         1,
                         kX8 + "中y"},
        CutCharacterCase{"first byte on the last cell, the read ends in the sequence",
                         {kX9 + "\xd6\033[", "31m\xd0z"},
                         {"\033[0m" + kX9, "\033[0m\xd6\033[31m\xd0z"},
                         3,
                         kX9 + "中z"},
        CutCharacterCase{"a bell after the sequence",
                         {kX8 + "\xd6\033[31m\007\xd0y"},
                         {"\033[0m" + kX8 + "\xd6\033[31m\007\xd0", "\033[0m\033[31my"},
                         1,
                         kX8 + "中y"},
        CutCharacterCase{"one cell per byte",
                         {"ab\xd6\033[31m\xd0"},
                         {"\033[0mab\xd6\033[31m\xd0"},
                         4,
                         "ab中"}),
    [](const auto& info) { return std::to_string(info.index); });

// The wrap over long runs of text: Chinese characters, ASCII and lone lead
// bytes in every mix, against the rule byte by byte (a line ends before the
// byte that would pass the width or open a character on the last cell).
TEST_F(LineBufferTest, LongRunsWrapAsTheRuleSaysByteByByte) {
  const std::string pieces[] = {gbk(u8"你好"), "ab", "c", "\xB0", gbk(u8"一二三四五六七八九十"), "\n", "0123456789abcdefghij"};
  std::uint32_t x = 7;
  for (int round = 0; round < 300; ++round) {
    const int width = 2 + 2 * (round % 11);
    std::string text;
    for (int k = 0; k < 12; ++k) {
      x = x * 1664525u + 1013904223u;
      text += pieces[(x >> 8) % std::size(pieces)];
    }
    std::vector<std::string> expected(1);
    int col = 0;
    bool open = false;
    for (char b : text) {
      const auto u = static_cast<unsigned char>(b);
      if (b == '\n') {
        expected.back() += b;
        expected.emplace_back();
        col = 0;
        open = false;
        continue;
      }
      const bool opens = !(open && gbktext::isTrailByte(u)) && gbktext::isLeadByte(u);
      if (col + 1 > width || (col + 1 == width && opens)) {
        // The byte starts the next line, where nothing is open.
        expected.emplace_back();
        col = 0;
        open = false;
      }
      open = !(open && gbktext::isTrailByte(u)) && gbktext::isLeadByte(u);
      ++col;
      expected.back() += b;
    }
    LineBuffer b = make(width);
    b.AddText(0, text);
    const int rows = static_cast<int>(expected.size());
    ASSERT_LE(rows, b.lineCount());
    for (int r = 0; r < rows; ++r) {
      std::string_view row = stored(b, rows - 1 - r);
      if (!row.empty()) row.remove_prefix(std::string_view("\033[0m").size());
      ASSERT_EQ(std::string(row), expected[static_cast<std::size_t>(r)]) << "width " << width << " row " << r;
    }
  }
}

TEST_F(LineBufferTest, ClearForgetsAnOpenCharacter) {
  LineBuffer b = make(10);
  EXPECT_EQ(b.AddText(0, kX8 + "\xd6"), 9);
  b.Clear();
  // The first byte went with the cleared text: the next two bytes are one
  // character, which fits the last two cells.
  EXPECT_EQ(b.AddText(8, "\xd0\xd6"), 10);
  EXPECT_EQ(stored(b, 0), "\033[0m\xd0\xd6");
}

TEST_F(LineBufferTest, OddWidthIsRoundedDownToEven) {
  LineBuffer b = make(81);
  EXPECT_EQ(b.wrapWidth(), 80);
  b.setColumns(33);
  EXPECT_EQ(b.wrapWidth(), 32);
  b.setColumns(500);
  EXPECT_EQ(b.wrapWidth(), 80);
  // A window too narrow for one character still wraps at two cells.
  b.setColumns(0);
  EXPECT_EQ(b.wrapWidth(), 2);
  EXPECT_EQ(b.AddText(0, "abcde"), 1);
  EXPECT_EQ(stored(b, 2), "\033[0mab");
}

TEST_F(LineBufferTest, AMaxWidthOfZeroWrapsWhereTheWindowEnds) {
  LineBuffer b = make(0);
  EXPECT_EQ(b.wrapWidth(), 80);  // before the window is laid out
  b.setColumns(131);
  EXPECT_EQ(b.wrapWidth(), 130);
  b.setColumns(300);
  EXPECT_EQ(b.wrapWidth(), 300);  // no stored limit below the window's
  b.setColumns(1);
  EXPECT_EQ(b.wrapWidth(), 2);
}

TEST_F(LineBufferTest, CrLfBecomesLfAndLoneCrStays) {
  LineBuffer b = make();
  b.AddText(0, "abc\r\ndef\r\n");
  EXPECT_EQ(stored(b, 2), "\033[0mabc\n");
  EXPECT_EQ(stored(b, 1), "\033[0mdef\n");
  EXPECT_EQ(b.AddText(0, "ab\rc"), 3);
  EXPECT_EQ(stored(b, 0), "\033[0mab\rc");
}

TEST_F(LineBufferTest, TabStops) {
  LineBuffer b = make(80, 100, 2);
  EXPECT_EQ(b.AddText(0, "abc\t"), 4);
  EXPECT_EQ(b.AddText(4, "\t"), 6);
}

TEST_F(LineBufferTest, TabWiderThanTheLineEnds) {
  // A tab step larger than the line must not cut empty lines forever.
  LineBuffer b = make(2, 100, 8);
  EXPECT_EQ(b.AddText(0, "\tab"), 2);
  EXPECT_EQ(stored(b, 1), "\033[0m\t");
}

TEST_F(LineBufferTest, SequencesCountNoColumn) {
  LineBuffer b = make();
  EXPECT_EQ(b.AddText(0, "\033[2J\033[24;1H\033[1;24r"), 0);
  EXPECT_EQ(b.AddText(0, "\033[?25h"), 3);  // "?" ends the sequence; "25h" are text
  EXPECT_EQ(b.AddText(0, "\033Xab"), 3);    // ESC alone takes no cell
}

TEST_F(LineBufferTest, EscapeCutBetweenCallsIsStoredWhole) {
  LineBuffer b = make();
  EXPECT_EQ(b.AddText(0, "ab\033[3"), 2);
  EXPECT_EQ(b.AddText(2, "1mX"), 3);  // the rest of the sequence counts no cell
  EXPECT_EQ(stored(b, 0), "\033[0mab\033[31mX");
  test::RecordingPainter p;
  b.PaintLine(b.head(), 0, 0, p);
  EXPECT_EQ(p.cells(4), "abX.");
  EXPECT_EQ(p.runs.back().slot.fg, 31);
}

// A sequence that a line end cuts short is over: the line end still ends the
// line, in the same text or in the next one.
TEST_F(LineBufferTest, ALineEndEndsAnUnfinishedSequence) {
  const std::vector<std::vector<std::string>> splits = {
      {"first line\033[1;3\nsecond line\n"},
      {"first line\033[1;3", "\nsecond line\n"},
      {"first line\033[", "\nsecond line\n"},
      {"first line\033", "\nsecond line\n"},
  };
  for (const auto& texts : splits) {
    LineBuffer b = make();
    int column = 0;
    for (const std::string& t : texts) column = b.AddText(column, t);
    EXPECT_EQ(column, 0) << texts[0];
    EXPECT_EQ(stored(b, 2).rfind("\033[0mfirst line\033", 0), 0u) << texts[0];
    EXPECT_EQ(stored(b, 2).back(), '\n') << texts[0];
    EXPECT_EQ(stored(b, 1), "\033[0msecond line\n") << texts[0];
  }
}

TEST_F(LineBufferTest, EscapeAloneAtTheEndOfACall) {
  LineBuffer b = make();
  EXPECT_EQ(b.AddText(0, "ab\033"), 2);
  EXPECT_EQ(b.AddText(2, "[32mX"), 3);
  LineBuffer c = make();
  EXPECT_EQ(c.AddText(0, "ab\033"), 2);
  EXPECT_EQ(c.AddText(2, "Xy"), 4);  // no "[": the bytes after the ESC are text
}

TEST_F(LineBufferTest, BellBeepsOncePerByteWhenItArrives) {
  LineBuffer b = make();
  b.AddText(0, "a\007b\007\007\n");
  EXPECT_EQ(b.bellCount(), 3u);
  test::RecordingPainter p;
  b.PaintLine(b.head() - 1, 0, 0, p);
  EXPECT_EQ(b.bellCount(), 3u);
}

TEST_F(LineBufferTest, BackspaceAtColumnZero) {
  LineBuffer b = make();
  EXPECT_EQ(b.AddText(0, "\bab\bc"), 2);
  test::RecordingPainter p;
  b.PaintLine(b.head(), 0, 0, p);
  EXPECT_EQ(p.cells(3), "ac.");
}

TEST_F(LineBufferTest, RingKeepsTheNewestLines) {
  LineBuffer b = make(80, 5);
  for (int i = 0; i < 12; ++i) b.AddText(0, "line" + std::to_string(i) + "\n");
  b.AddText(0, "partial");
  EXPECT_EQ(stored(b, 0), "\033[0mpartial");
  EXPECT_EQ(stored(b, 1), "\033[0mline11\n");
  EXPECT_EQ(stored(b, 4), "\033[0mline8\n");
  EXPECT_EQ(stored(b, 5), "\033[0mpartial");  // one turn of the ring
}

TEST_F(LineBufferTest, PrefixCarriesAttributesToTheNextLine) {
  LineBuffer b = make();
  b.AddText(0, "\033[44m\033[1;31mred on blue\nnext\n");
  EXPECT_EQ(stored(b, 1), "\033[44m\033[1;31mnext\n");
  b.AddText(0, "\033[0mplain\nagain\n");
  EXPECT_EQ(stored(b, 1), "\033[0magain\n");
}

// Every line is stored behind the prefix of the attributes the lines before
// it left, read line by line from the plain state: lines without sequences,
// bright backgrounds (whose prefix does not restore itself), bold as bright
// or not, lines cut by the wrap and sequences cut by the end of a call.
TEST_F(LineBufferTest, EachLinesPrefixIsWhatTheLinesBeforeItLeft) {
  const std::vector<std::string> texts = {
      "plain\n", "\033[41;1mbright back\n", "no sequence\n", "\033[1;33mbold yellow\nafter\n",
      "\033[44;1;32mmixed and long enough to wrap over the width\n", "\033[1mbold\n\n", "cut \033[3",
      "5m magenta\n", "\033[0mreset\n", "\033[47;1m\033[1mboth\nrows\nmore\n",
      // A reset last on the line, and look-alikes that are no reset.
      "\033[1;36mcyan\033[0m(12)\n", "\033[33mx\033[m\n", "\033[1;31mred\033[31\033[0mtrap\n", "next\n",
      "\033[32m\033[\033[m trap\n", "next\n", "\033[35m\033[0;1m\n", "next\n",
  };
  // The third pass turns bold as bright on after a bold line: the prefix of
  // bold then no longer restores it.
  for (int pass = 0; pass < 3; ++pass) {
    LineBuffer b = make(20);
    b.setBoldAsHigh(pass == 1);
    int column = 0;
    AttributeSlot slot;
    InterpretOptions read = b.interpretOptions();
    int readUpTo = 0;
    const auto check = [&] {
      for (int back = b.endedLineCount() - readUpTo; back >= 1; --back) {
        const std::string_view row = stored(b, back);
        ASSERT_EQ(std::string(row.substr(0, BuildAttributePrefix(slot).size())), BuildAttributePrefix(slot))
            << "line " << back << " back, pass " << pass;
        InterpretAnsi(0, 0, row, slot, read, nullptr);
      }
      readUpTo = b.endedLineCount();
    };
    for (const std::string& t : texts) column = b.AddText(column, t);
    if (pass == 2) {
      column = b.AddText(column, "\033[0m\033[31m\033[1mbold\n");
      check();
      b.setBoldAsHigh(true);
      read = b.interpretOptions();
      for (const char* t : {"plain\n", "again\n", "\033[1mbright\n", "more\n"}) column = b.AddText(column, t);
    }
    check();
    EXPECT_TRUE(b.streamSlot() == slot) << "pass " << pass;
  }
}

TEST_F(LineBufferTest, PaintingDoesNotDependOnTheRowBefore) {
  LineBuffer b = make();
  // The third line's prefix names a background and a colour but no reset.
  b.AddText(0, "\033[1;33mbright\n\033[0m\033[44m\033[31mred\nmore red\n");
  EXPECT_EQ(stored(b, 1), "\033[44m\033[31mmore red\n");
  test::RecordingPainter first;
  b.PaintLine(b.head() - 3, 0, 0, first);
  test::RecordingPainter second;
  b.PaintLine(b.head() - 1, 0, 1, second);
  ASSERT_FALSE(second.runs.empty());
  EXPECT_FALSE(second.runs.back().slot.fgBright);
  EXPECT_EQ(second.runs.back().slot.fg, 31);
}

TEST_F(LineBufferTest, BadSizesFallBackToDefaults) {
  TerminalOptions o;
  o.bufferSize = 0;
  o.tabSize = -3;
  LineBuffer b(o);
  EXPECT_EQ(b.lineCount(), 1000);
  EXPECT_EQ(b.interpretOptions().tabSize, 2);
  o.bufferSize = 250000;
  LineBuffer big(o);
  EXPECT_EQ(big.lineCount(), kMaxBufferSize);
  EXPECT_EQ(big.unitsPerLine(), 1);
}

TEST_F(LineBufferTest, AppendOutputQueuesUntilFlushed) {
  LineBuffer b = make();
  b.AppendOutput("one", true, false);
  b.AppendOutput("two", true, false);
  EXPECT_EQ(b.queue(), "one\ntwo\n");
  EXPECT_EQ(stored(b, 0), "");
  b.AppendOutput("three", false, true);
  EXPECT_TRUE(b.queue().empty());
  EXPECT_EQ(stored(b, 2), "\033[0mone\n");
  EXPECT_EQ(stored(b, 0), "\033[0mthree");
  EXPECT_EQ(b.column(), 5);
  b.AppendOutput(" end", true, true);
  EXPECT_EQ(stored(b, 1), "\033[0mthree end\n");
  EXPECT_EQ(b.column(), 0);
  b.AppendOutput("x", false, false);
  b.FlushOutput();
  EXPECT_EQ(stored(b, 0), "\033[0mx");
}

TEST_F(LineBufferTest, CountsLinesCompletedAtTheBottom) {
  LineBuffer b = make();
  b.AddText(0, "a\nb\nc");
  EXPECT_EQ(b.completedAtBottom(), 2u);
  EXPECT_EQ(b.anchor(), b.head());
  b.setViewAtBottom(false);
  int anchorBefore = b.anchor();
  b.AddText(1, "\nd\n");
  EXPECT_EQ(b.completedAtBottom(), 2u);
  EXPECT_EQ(b.anchor(), anchorBefore);  // a view scrolled back stays on its text
}

TEST_F(LineBufferTest, ClearEmptiesTheLines) {
  LineBuffer b = make();
  b.AddText(0, "a\nb");
  b.Clear();
  for (int i = 0; i < b.lineCount(); ++i) EXPECT_TRUE(b.line(i).empty());
  EXPECT_EQ(b.AddText(0, "c"), 1);
  EXPECT_EQ(stored(b, 0), "\033[0mc");
}

TEST_F(LineBufferTest, DropOldestLinesEmptiesTheOldestEndedLines) {
  LineBuffer b = make(80, 5);
  for (int i = 0; i < 3; ++i) b.AddText(0, "line" + std::to_string(i) + "\n");
  b.AddText(0, "open");
  EXPECT_EQ(b.endedLineCount(), 3);
  b.DropOldestLines(2);
  EXPECT_EQ(b.endedLineCount(), 1);
  EXPECT_TRUE(stored(b, 3).empty());
  EXPECT_TRUE(stored(b, 2).empty());
  EXPECT_EQ(stored(b, 1), "\033[0mline2\n");
  EXPECT_EQ(stored(b, 0), "\033[0mopen");  // the line being received stays
  b.DropOldestLines(9);
  EXPECT_EQ(b.endedLineCount(), 0);
  EXPECT_EQ(stored(b, 0), "\033[0mopen");

  // Past one turn of the ring the count stops at the ring less its open line,
  // and the oldest of those is the one behind the newest four.
  for (int i = 0; i < 12; ++i) b.AddText(0, "x" + std::to_string(i) + "\n");
  EXPECT_EQ(b.endedLineCount(), 4);
  b.DropOldestLines(1);
  EXPECT_TRUE(stored(b, 4).empty());
  EXPECT_EQ(stored(b, 3), "\033[0mx9\n");
  b.Clear();
  EXPECT_EQ(b.endedLineCount(), 0);
}

}  // namespace
}  // namespace velko
