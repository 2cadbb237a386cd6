#include "terminal/side_window.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "common/text_codec.h"
#include "terminal/contents_file.h"
#include "terminal/recording_painter.h"
#include "terminal/side_text_translator.h"

namespace velko {
namespace {

// A stored line as the window paints it: each run as "text@r,g,b", with
// "+b" when bold, from the side windows' own colours.
std::string painted(SideWindow& window, int back) {
  LineBuffer& buffer = window.model().buffer();
  test::RecordingPainter painter;
  buffer.PaintLine(buffer.head() - back, 0, 0, painter);
  const ColourSettings colours = SideColourSettings(Rgb{0, 0, 0});
  std::string out;
  for (const auto& run : painter.runs) {
    const AttributeColours c = SelectAttributeColours(run.slot, colours);
    if (!out.empty()) out += ' ';
    out += gbkToUtf8(run.bytes) + "@" + std::to_string(c.foreground.r) + "," + std::to_string(c.foreground.g) + "," +
           std::to_string(c.foreground.b) + (c.boldFont ? "+b" : "");
  }
  return out;
}

struct SequenceCase {
  const char* name;
  std::string text;
  std::string expected;
};

class SideSequences : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(SideSequences, PaintAsTheTableSays) {
  SideTextTranslator translator;
  SideWindow window(500);
  window.addText(GetParam().text, translator);
  EXPECT_EQ(painted(window, 1), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SideSequences,
    ::testing::Values(
        SequenceCase{"Plain", "hp", "hp@192,192,192"},
        SequenceCase{"Dark", "\033[34mx", "x@0,0,128"},
        SequenceCase{"Bright", "\033[1;31mHP", "HP@255,0,0"},
        SequenceCase{"BackgroundCodeColoursTheText", "\033[41mx", "x@128,0,0"},
        SequenceCase{"BrightBackgroundCode", "\033[45;1mx", "x@255,0,255"},
        SequenceCase{"Reset", "\033[31mr\033[2;37;0mx", "r@128,0,0 x@192,192,192"},
        SequenceCase{"BoldKeepsTheColour", "\033[1;33m\033[1mx", "x@255,255,0+b"},
        SequenceCase{"BoldEndsWithItsSegment", "\033[1mb\033[32mx", "b@192,192,192+b x@0,128,0"},
        SequenceCase{"ScrollRegionsDropped", "\033[2;25ra\033[1;24rb", "a@192,192,192 b@192,192,192"},
        SequenceCase{"UnknownLosesOnlyItsEsc", "\033[5mx", "[5mx@192,192,192"},
        SequenceCase{"UnknownBrightFormLosesOnlyItsEsc", "\033[31;1mx", "[31;1mx@192,192,192"},
        SequenceCase{"LoneEsc", "a\033b\033", "a@192,192,192 b@192,192,192"},
        SequenceCase{"ControlBytesDropped", "a\007\010b", "ab@192,192,192"},
        SequenceCase{"LeadingWhiteSpaceGoes", " \t  \033[32mx", "x@0,128,0"},
        SequenceCase{"BetweenChinese", gbk(u8"你") + "\033[1;32m" + gbk(u8"好"), "你@192,192,192 好@0,255,0"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SideWindow, TheColourCarriesOverTextsAndWindowsAndStaysWithItsLines) {
  SideTextTranslator shared;
  SideWindow publicWindow(500);
  SideWindow relatedWindow(1000);
  publicWindow.addText("\033[1;31mHP", shared);
  publicWindow.addText("next", shared);
  relatedWindow.addText(gbk(u8"你好"), shared);
  relatedWindow.addText("\033[36mteal", shared);
  publicWindow.addText("after", shared);
  EXPECT_EQ(painted(publicWindow, 3), "HP@255,0,0");
  EXPECT_EQ(painted(publicWindow, 2), "next@255,0,0");
  EXPECT_EQ(painted(relatedWindow, 2), "你好@255,0,0");
  EXPECT_EQ(painted(publicWindow, 1), "after@0,128,128");
  EXPECT_EQ(shared.colour(), 6);
}

TEST(SideWindow, WorkText) {
  EXPECT_EQ(SideWorkText("  hi"), "hi\n");
  EXPECT_EQ(SideWorkText("\r\n\t x\n"), "x\n");
  EXPECT_EQ(SideWorkText("a\nb"), "a\nb");  // holds a line feed: none appended
  EXPECT_EQ(SideWorkText(""), "\n");

  SideTextTranslator translator;
  SideWindow window(500);
  window.addText("a\nb", translator);
  window.addText("c", translator);
  EXPECT_EQ(window.plainText(), "a\nbc\n");
  EXPECT_EQ(window.lineCount(), 3);  // two lines and the empty one after them
}

struct LimitCase {
  int limit;
  int texts;
  int linesAfter;
  int oldestKept;
};

class SideWindowLimit : public ::testing::TestWithParam<LimitCase> {};

TEST_P(SideWindowLimit, OldLinesGoInOneBlock) {
  const LimitCase c = GetParam();
  SideTextTranslator translator;
  SideWindow window(c.limit);
  for (int i = 0; i < c.texts; ++i) window.addText("line" + std::to_string(i), translator);
  EXPECT_EQ(window.lineCount(), c.linesAfter);
  const std::string text = window.plainText();
  EXPECT_TRUE(text.starts_with("line" + std::to_string(c.oldestKept) + "\n")) << text.substr(0, 20);
  EXPECT_TRUE(text.ends_with("line" + std::to_string(c.texts - 1) + "\n"));
}

INSTANTIATE_TEST_SUITE_P(Limits, SideWindowLimit,
                         ::testing::Values(LimitCase{500, 499, 500, 0},     // the count reaches the limit
                                           LimitCase{500, 500, 400, 101},   // 501 -> 400
                                           LimitCase{500, 600, 500, 101},   // refilled to the limit, not past it
                                           LimitCase{1000, 999, 1000, 0},
                                           LimitCase{1000, 1000, 900, 101}  // 1001 -> 900
                                           ));

// The window as it was when every text went into the ring as it arrived:
// the reference the held texts must end up equal to.
class EagerSideWindow {
 public:
  explicit EagerSideWindow(int maxLines) : m_maxLines(maxLines), m_model(SideWindowOptions(maxLines)) {}
  void addText(std::string_view text, SideTextTranslator& translator) {
    const std::size_t start = std::min(text.find_first_not_of(" \t\n\r\v\f"), text.size());
    const std::string_view work = text.substr(start);
    std::string out = translator.translate(work);
    if (work.find('\n') == std::string_view::npos) out += '\n';
    m_model.AppendOutput(out, false, true);
    const int count = m_model.buffer().endedLineCount() + 1;
    if (count <= m_maxLines) return;
    const int keep = m_maxLines - std::min(m_maxLines, 100);
    m_model.buffer().DropOldestLines(count - std::max(keep, 1));
  }
  TerminalModel& model() { return m_model; }

 private:
  int m_maxLines;
  TerminalModel m_model;
};

// Texts of every shape the windows take: coloured Chinese lines long enough
// to wrap, several lines in one text, a text that leaves its last line open,
// tabs, control bytes, unknown and cut sequences, white space only.
std::vector<std::string> floodTexts(int count, std::uint32_t seed) {
  const std::vector<std::string> shapes = {
      "\033[1;31m" + gbk(u8"你一招「横扫千军」，对着土匪(bandit)的左腿狠狠砍去！") + "\033[2;37;0m",
      gbk(u8"土匪(bandit)对你大喝一声：纳命来！"),
      "\033[32m" + gbk(u8"张三告诉你：") + "\033[1m" + gbk(u8"今天去哪里练功？") + "\033[37m",
      gbk(u8"    你深深吸了口气。"),
      "a\n\033[36mb",  // its last line stays open for the next text
      gbk(u8"你") + "\tx\ty\t" + gbk(u8"好"),
      "\033[5m" + gbk(u8"你") + "\007\010z\033",
      "  \r\n",
      gbk(u8"一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十"),
      "\033[44;1m" + gbk(u8"你") + "\n\n\033[1;33m" + gbk(u8"好") + "\n",
  };
  std::vector<std::string> out;
  std::uint32_t x = seed;
  for (int i = 0; i < count; ++i) {
    x = x * 1664525u + 1013904223u;
    out.push_back(shapes[(x >> 8) % shapes.size()] + std::to_string(i % 97));
  }
  return out;
}

struct FloodCase {
  int limit;
  int texts;
  int columns;
  bool atBottom;  // the view shows the newest line, or the player scrolled back
  int readEvery;  // a frame reads the window after this many texts (0: only at the end)
  bool blank = false;  // after a first text read with its line open, only white space
};

class SideWindowFlood : public ::testing::TestWithParam<FloodCase> {};

// Whatever the window let go of unread, the ring ends up as it would with
// every text put in as it came: the same rows in the same slots, byte for
// byte (their colours included), the same counts, anchor and colour state.
TEST_P(SideWindowFlood, HoldingTextsChangesNothingTheWindowShows) {
  const FloodCase c = GetParam();
  SideTextTranslator heldColours;
  SideTextTranslator eagerColours;
  SideWindow held(c.limit);
  EagerSideWindow eager(c.limit);
  for (TerminalModel* m : {&held.model(), &eager.model()}) {
    m->layout(c.columns, 9, 8, 16);
    if (!c.atBottom) {
      for (int i = 0; i < 30; ++i) m->AppendOutput("filler\n", false, true);
      m->setPosition(0);
    }
  }
  std::vector<std::string> texts = floodTexts(c.texts, static_cast<std::uint32_t>(c.limit * 31 + c.texts));
  if (c.blank) {
    texts.assign(static_cast<std::size_t>(c.texts), " \r\n");
    texts[0] = "\033[1;32mopen\n\033[1;35m" + gbk(u8"你");
  }
  for (std::size_t i = 0; i < texts.size(); ++i) {
    held.addText(texts[i], heldColours);
    eager.addText(texts[i], eagerColours);
    const bool read = c.blank ? i == 0 : c.readEvery > 0 && (i + 1) % static_cast<std::size_t>(c.readEvery) == 0;
    if (read) {
      ASSERT_EQ(held.lineCount(), eager.model().buffer().endedLineCount() + 1) << "after text " << i;
    }
  }
  const LineBuffer& a = held.model().buffer();
  const LineBuffer& b = eager.model().buffer();
  ASSERT_EQ(a.head(), b.head());
  EXPECT_EQ(a.endedLineCount(), b.endedLineCount());
  EXPECT_EQ(a.anchor(), b.anchor());
  EXPECT_EQ(a.completedAtBottom(), b.completedAtBottom());
  EXPECT_EQ(a.column(), b.column());
  EXPECT_TRUE(a.streamSlot() == b.streamSlot());
  EXPECT_EQ(heldColours.colour(), eagerColours.colour());
  for (int i = 0; i < a.lineCount(); ++i) ASSERT_EQ(a.line(i), b.line(i)) << "row " << i;
  EXPECT_EQ(BuildContentsText(a, ContentsFormat::Ansi), BuildContentsText(b, ContentsFormat::Ansi));
  // And the next text lands on the same line in both.
  held.addText("next", heldColours);
  eager.addText("next", eagerColours);
  EXPECT_EQ(held.plainText(), BuildContentsText(eager.model().buffer(), ContentsFormat::PlainText));
}

INSTANTIATE_TEST_SUITE_P(LimitsAndFloods, SideWindowFlood,
                         ::testing::Values(FloodCase{1000, 999, 1024, true, 0},   // no trim at all
                                           FloodCase{1000, 1001, 1024, true, 0},  // 1001 -> 900
                                           FloodCase{1000, 5000, 30, true, 0},    // wrapped lines, many trims
                                           FloodCase{1000, 5000, 30, true, 700},  // read between the trims
                                           FloodCase{1000, 3000, 30, false, 0},   // scrolled back
                                           FloodCase{500, 4000, 16, true, 0},
                                           FloodCase{500, 4000, 1024, true, 333},
                                           FloodCase{101, 2000, 20, true, 0},     // keeps a single line
                                           FloodCase{100, 2000, 20, true, 0},
                                           FloodCase{3, 500, 8, true, 0},
                                           FloodCase{1, 300, 10, true, 7},
                                           FloodCase{1, 300, 2, false, 0},
                                           FloodCase{500, 1000, 30, true, 0, true},  // lines that hold no colour
                                           FloodCase{1, 50, 30, true, 0, true}));

TEST(SideWindow, ClearEmptiesTheWindowButNotTheColour) {
  SideTextTranslator translator;
  SideWindow window(500);
  window.addText("\033[32mx", translator);
  EXPECT_TRUE(window.holdsText());
  window.clear();
  EXPECT_FALSE(window.holdsText());
  EXPECT_EQ(window.lineCount(), 1);
  window.addText("y", translator);
  EXPECT_EQ(painted(window, 1), "y@0,128,0");
}

}  // namespace
}  // namespace velko
