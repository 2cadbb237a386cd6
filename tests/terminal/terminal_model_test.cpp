/*
 * Runs a TerminalModel with no window around it: text goes in through AppendOutput, takeFrame
 * brings the shown rows up to date, and selection calls work on the rows as last shown. Mouse
 * positions are pixels, so in the fixture row r starts at r * 16 and cell c at c * 8. Once every
 * line has ended, the bottom row is the empty current line and the newest text sits one row above
 * it.
 */
#include "terminal/terminal_model.h"

#include <gtest/gtest.h>

#include <cctype>

#include "terminal/recording_painter.h"

namespace velko {
namespace {

// A window of 80 cells of 8 x 16 pixels, rows 0 ... 9.
constexpr int kCell = 8;
constexpr int kLine = 16;
constexpr int kLastRow = 9;

class TerminalModelTest : public ::testing::Test {
 protected:
  // layout takes the index of the last row, not a row count: 9 gives ten rows.
  TerminalModelTest() : model(TerminalOptions{}) { model.layout(80, kLastRow, kCell, kLine); }
  // The second argument ends the line; the third shows the text at once instead of leaving it
  // queued for FlushOutput.
  void line(const std::string& text) { model.AppendOutput(text, true, true); }
  // Drags from cell `from` to cell `to` of a row.
  void drag(int row, int from, int to) {
    const int y = row * kLine + 2;
    // A point snaps to the left edge of its cell, so the cell `to` is left out: from 0 to 5 is x =
    // 1 to x = 41, snapped to 0 and 40, which covers cells 0 ... 4.
    model.startSelection(from * kCell + 1, y);
    model.extendSelection(to * kCell + 1, y);
    model.finishSelection(to * kCell + 1, y);
  }
  TerminalModel model;
};

TEST_F(TerminalModelTest, SelectionKeepsItsTextWhileLinesArrive) {
  // Lines that arrive between selecting and copying, with or without a frame
  // in between, and a selection made before a frame has shown the lines.
  struct Case {
    int linesBeforeSelecting;
    int linesAfterSelecting;
    bool frameBeforeCopy;
  };
  const Case cases[] = {{0, 1, false}, {0, 1, true}, {0, 3, true}, {2, 0, false}, {2, 2, true}};
  for (int i = 0; i < 5; ++i) line("filler " + std::to_string(i));
  model.takeFrame();
  int k = 0;
  for (const Case& c : cases) {
    // The number makes each target differ, so copying an earlier case's row fails. It stays one
    // digit, which keeps the target five bytes long, as many cells as the drag covers.
    const std::string target = "pick" + std::to_string(k++);
    line(target + " of this row");
    model.takeFrame();
    for (int i = 0; i < c.linesBeforeSelecting; ++i) line("early line");
    // The rows are those of the last frame: the target is above the empty current row.
    drag(kLastRow - 1, 0, 5);
    ASSERT_TRUE(model.selectionActive());
    for (int i = 0; i < c.linesAfterSelecting; ++i) {
      line("delta line");
      if (c.frameBeforeCopy) model.takeFrame();
    }
    EXPECT_EQ(model.selectedText(), target)
        << c.linesBeforeSelecting << " " << c.linesAfterSelecting << " " << c.frameBeforeCopy;
    model.takeFrame();
  }
}

TEST_F(TerminalModelTest, RowsMoveOnlyInTheFrameStep) {
  EXPECT_FALSE(model.takeFrame());
  line("one");
  line("two");
  EXPECT_TRUE(model.frameDue());
  const int anchorShown = model.scroll().anchor;
  EXPECT_EQ(model.scroll().lineOfRow(kLastRow), anchorShown);  // not yet moved
  // Two lines ended since the last frame, so the rows move by two. An empty optional would mean
  // that no frame was due.
  EXPECT_EQ(model.takeFrame(), std::optional<std::uint64_t>(2));
  EXPECT_EQ(model.scroll().anchor, model.buffer().head());
  EXPECT_FALSE(model.frameDue());
  EXPECT_FALSE(model.takeFrame());
  model.AppendOutput("prompt> ", false, true);  // the current line grows: a frame, no move
  // 0 differs from an empty result: there is something to paint, but no row moves.
  EXPECT_EQ(model.takeFrame(), std::optional<std::uint64_t>(0));
}

TEST_F(TerminalModelTest, ScrolledBackTheRowsStayOnTheirLinesUntilTheBottom) {
  for (int i = 0; i < 100; ++i) line("x" + std::to_string(i));
  model.takeFrame();
  model.setPosition(model.scroll().pos - 3 * model.scroll().unitsPerLine);
  EXPECT_EQ(model.scroll().rowsFromBottom(), 3);
  EXPECT_FALSE(model.buffer().viewAtBottom());
  const int top = model.scroll().lineOfRow(0);
  for (int i = 0; i < 10; ++i) line("y");
  EXPECT_EQ(model.takeFrame(), std::optional<std::uint64_t>(0));
  EXPECT_EQ(model.scroll().lineOfRow(0), top);
  // Back at the bottom the rows show the newest lines again.
  model.setPosition(model.scroll().maxPosition());
  EXPECT_TRUE(model.buffer().viewAtBottom());
  EXPECT_EQ(model.scroll().anchor, model.buffer().head());
  // A new layout always returns to the bottom.
  model.setPosition(0);
  model.layout(60, 5, kCell, kLine);
  EXPECT_TRUE(model.scroll().atBottom());
  EXPECT_TRUE(model.buffer().viewAtBottom());
  EXPECT_EQ(model.buffer().wrapWidth(), 60);
}

TEST_F(TerminalModelTest, SelectingAWrappedLineTakesItsRows) {
  TerminalOptions narrow;
  // The smaller of this and the 80 columns sets the wrap, so the fifteen letters fill two rows,
  // ten and five.
  narrow.maxWidth = 10;
  TerminalModel m(narrow);
  m.layout(80, kLastRow, kCell, kLine);
  m.AppendOutput("abcdefghijklmno\nnext\n", false, true);
  m.takeFrame();
  // Counted from the bottom, row 9 is empty, 8 holds "next", 7 "klmno" and 6 the start of the long
  // line; y = 6 * 16 + 2 = 98 falls in row 6.
  m.selectLineAt((kLastRow - 3) * kLine + 2);
  EXPECT_TRUE(m.selectionActive());
  EXPECT_FALSE(m.selecting());
  EXPECT_EQ(m.selectedText(), "abcdefghijklmno");
  m.clear();
  EXPECT_FALSE(m.selectionActive());
}

TEST_F(TerminalModelTest, ADragThatEndsWhereItBeganSelectsNothing) {
  model.AppendOutput("abcdef\n", false, true);
  model.takeFrame();
  const int y = (kLastRow - 1) * kLine + 2;
  model.startSelection(2 * kCell, y);
  EXPECT_TRUE(model.selecting());
  EXPECT_TRUE(model.extendSelection(4 * kCell, y));
  // x = 35 snaps to 32, the same as before, so the call reports no change.
  EXPECT_FALSE(model.extendSelection(4 * kCell + 3, y));  // same cell: the end stays
  EXPECT_TRUE(model.selectionActive());
  EXPECT_TRUE(model.finishSelection(2 * kCell, y));
  EXPECT_FALSE(model.selectionActive());
  EXPECT_FALSE(model.selecting());
  EXPECT_FALSE(model.extendSelection(5 * kCell, y));  // the button is up
}

TEST_F(TerminalModelTest, BellRingsOncePerByteWhenItsTextIsShown) {
  int bells = 0;
  model.setBellHandler([&] { ++bells; });
  model.AppendOutput("a\007b\007\007", true, true);
  EXPECT_EQ(bells, 3);
  model.AppendOutput("queued\007", false, false);
  EXPECT_EQ(bells, 3);
  model.FlushOutput();
  EXPECT_EQ(bells, 4);
  test::RecordingPainter p;
  // This row comes from the first text; painting it again must not ring its three bells a second
  // time.
  model.buffer().PaintLine(model.buffer().head() - 1, 0, 0, p);
  EXPECT_EQ(bells, 4);
}

// bufferSize and maxWidth are fixed when the model is made: 5000 and 100 are asked for, 200 and 40
// stay. The other changed fields take effect on the existing model.
TEST_F(TerminalModelTest, DisplayOptionsAreTakenOverAndTheRingKeepsItsSize) {
  TerminalOptions first;
  first.bufferSize = 200;
  first.maxWidth = 40;
  TerminalModel m(first);
  TerminalOptions changed = first;
  changed.bufferSize = 5000;
  changed.maxWidth = 100;
  changed.tabSize = 8;
  changed.boldAsHigh = false;
  changed.ansiEnabled = false;
  changed.vSpacing = 0;
  m.setDisplayOptions(changed);
  EXPECT_EQ(m.buffer().interpretOptions().tabSize, 8);
  EXPECT_FALSE(m.buffer().interpretOptions().boldAsHigh);
  EXPECT_FALSE(m.options().ansiEnabled);
  EXPECT_EQ(m.options().vSpacing, 0);
  EXPECT_EQ(m.options().bufferSize, 200);
  EXPECT_EQ(m.buffer().lineCount(), 200);
  EXPECT_EQ(m.buffer().maxWidth(), 40);
}

// A terminal with sequences of its own: every stored line is painted by the
// interpreter it was given.
bool upperCaseInterpreter(int startColumn, int row, std::string_view text, AttributeSlot&, const InterpretOptions&,
                          RunPainter* painter) {
  if (!painter) return false;
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  painter->paintRun(row, startColumn, startColumn + static_cast<int>(upper.size()), upper, AttributeSlot{});
  return false;
}

TEST(TerminalModel, PaintsWithTheInterpreterItIsGiven) {
  TerminalModel m(TerminalOptions{}, &upperCaseInterpreter);
  m.AppendOutput("side\n", false, true);
  test::RecordingPainter p;
  m.buffer().PaintLine(m.buffer().head() - 1, 0, 0, p);
  ASSERT_EQ(p.runs.size(), 1u);
  // The interpreter gets the stored row whole, with a colour sequence before its text and the line
  // feed after it; upper-casing also turns the sequence's final m into M.
  EXPECT_EQ(p.runs[0].bytes, "\033[0MSIDE\n");
}

}  // namespace
}  // namespace velko
