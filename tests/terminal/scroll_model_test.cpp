#include "terminal/scroll_model.h"

#include <gtest/gtest.h>

#include "common/text_codec.h"
#include "terminal/line_buffer.h"

namespace velko {
namespace {

ScrollState bottomOf(int lineCount, int lastRow, int anchor) {
  ScrollState s;
  s.lineCount = lineCount;
  s.unitsPerLine = 100000 / lineCount;
  s.lineHeight = 20;
  s.lastRow = lastRow;
  s.anchor = anchor;
  s.pos = s.maxPosition();
  return s;
}

TEST(ScrollModel, BottomShowsTheAnchorOnTheLastRow) {
  ScrollState s = bottomOf(1000, 9, 500);
  EXPECT_EQ(s.rowsFromBottom(), 0);
  EXPECT_TRUE(s.atBottom());
  EXPECT_EQ(s.yOffset(), 0);
  EXPECT_EQ(s.lineOfRow(9), 500);
  EXPECT_EQ(s.lineOfRow(0), 491);
  EXPECT_EQ(s.lineAtPoint(9 * 20 + 5), 500);
  EXPECT_EQ(s.lineAtPoint(0), 491);
}

TEST(ScrollModel, LineUpMovesThreeLinesAndPartsOfALineShiftRows) {
  ScrollState s = bottomOf(1000, 9, 5);
  s.pos -= 3 * s.unitsPerLine;
  EXPECT_EQ(s.rowsFromBottom(), 3);
  EXPECT_FALSE(s.atBottom());
  EXPECT_EQ(s.lineOfRow(9), 2);
  EXPECT_EQ(s.lineOfRow(0), 993);  // around the ring
  EXPECT_EQ(s.lineAtPoint(9 * 20), 2);

  s.pos -= s.unitsPerLine / 2 + 1;  // between two lines
  EXPECT_EQ(s.yOffset(), -10);
  EXPECT_EQ(s.lineAtPoint(9 * 20 - 10), s.lineOfRow(9));
}

TEST(ScrollModel, SelectionRegion) {
  ScrollState s = bottomOf(1000, 9, 0);
  s.pos = 50 * s.unitsPerLine;  // a multiple: no shift
  const int cell = 8;
  SelectionPoint row3 = SnapToCell(s, cell, 10 * cell + 3, 3 * 20 + 7);
  SelectionPoint row5 = SnapToCell(s, cell, 0, 5 * 20 + 1);
  EXPECT_EQ(row3.x, 80);
  auto rects = SelectionRects(s, row5, row3, 80, cell);
  ASSERT_EQ(rects.size(), 2u);  // row 3 from cell 10, row 4 whole; nothing of row 5
  EXPECT_EQ(rects[0], (PixelRect{80, 60, 560, 20}));
  EXPECT_EQ(rects[1], (PixelRect{0, 80, 640, 20}));
  auto single = SelectionRects(s, SnapToCell(s, cell, 40, 30), SnapToCell(s, cell, 8, 30), 80, cell);
  ASSERT_EQ(single.size(), 1u);
  EXPECT_EQ(single[0], (PixelRect{8, 20, 32, 20}));
}

class CopyTest : public ::testing::Test {
 protected:
  CopyTest() : buffer(TerminalOptions{}) {
    // Ten lines; then the view is at its bottom with lastRow 9.
    for (int i = 0; i < 10; ++i) buffer.AddText(0, "\033[3" + std::to_string(i % 8) + "mline number " + std::to_string(i) + "\n");
    state = bottomOf(buffer.lineCount(), 9, buffer.anchor());
    state.pos = state.maxPosition() - 1;  // a multiple of the units of a line
  }
  std::string copy(int x1, int row1, int x2, int row2) {
    const int cell = 8;
    return CopySelection(buffer, state, SnapToCell(state, cell, x1 * cell, row1 * 20 + 3),
                         SnapToCell(state, cell, x2 * cell, row2 * 20 + 3), cell);
  }
  std::string plainOfRow(int row) {
    std::string l(buffer.line(state.lineOfRow(row)));
    return l;
  }
  LineBuffer buffer;
  ScrollState state;
};

TEST_F(CopyTest, UpwardDragAcrossThreeRows) {
  ASSERT_EQ(state.pos % state.unitsPerLine, 0);
  // One line above the bottom: rows 0 ... 9 show lines 0 ... 9.
  EXPECT_EQ(copy(0, 5, 10, 3), "r 3\nline number 4");
}

TEST_F(CopyTest, OneRowEitherDirection) {
  EXPECT_EQ(copy(2, 4, 6, 4), "ne n");
  EXPECT_EQ(copy(6, 4, 2, 4), "ne n");
  EXPECT_EQ(copy(5, 4, 500, 4), "number 4");
}

TEST_F(CopyTest, NeverHalvesACharacter) {
  buffer.AddText(0, gbk(u8"中文") + "\n");
  state.anchor = buffer.anchor();
  // Cells 1 ... 3 cut both characters in half: both are taken whole.
  EXPECT_EQ(copy(1, 9, 3, 9), gbk(u8"中文"));
}

TEST_F(CopyTest, CharacterPartedByAColourIsCopiedWhole) {
  buffer.AddText(0, "ab\xd6\033[31m\xd0" "cd\n");
  state.anchor = buffer.anchor();
  // Cells 2 and 3 hold the character; either half of it gives all of it.
  EXPECT_EQ(copy(3, 9, 4, 9), gbk(u8"中"));
  EXPECT_EQ(copy(1, 9, 3, 9), "b" + gbk(u8"中"));
  EXPECT_EQ(copy(0, 9, 500, 9), "ab" + gbk(u8"中") + "cd");
}

TEST(CopyLineEnds, Rules) {
  EXPECT_EQ(FixCopiedLineEnds("a\r\nb\r\n"), "a\nb");
  // The CR LF before a CR stays, then the LF CR pair inside it goes.
  EXPECT_EQ(FixCopiedLineEnds("a\r\nb\r\n\rc\r\nd"), "a\nb\rc\r\nd");
  EXPECT_EQ(FixCopiedLineEnds("a\n\rb"), "ab");
  EXPECT_EQ(FixCopiedLineEnds("a\r"), "a");
  EXPECT_EQ(FixCopiedLineEnds(""), "");
}

TEST(WrappedRows, FollowsContinuationLines) {
  TerminalOptions o;
  o.maxWidth = 10;
  LineBuffer b(o);
  b.AddText(0, "short\n" + std::string(25, 'x') + "\nend\n");
  int first = b.head() - 5;  // "short"
  EXPECT_EQ(WrappedRowCount(b, first), 1);
  EXPECT_EQ(WrappedRowCount(b, first + 1), 3);  // 10 + 10 + 5 with its line feed
  EXPECT_EQ(WrappedRowCount(b, b.head()), 1);
}

}  // namespace
}  // namespace velko
