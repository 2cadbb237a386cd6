#include "terminal/side_window.h"

#include <gtest/gtest.h>

#include "common/text_codec.h"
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
