/*
 * Feeds escape sequences to InterpretAnsi and checks its three results: the attribute slot it
 * leaves, the runs it paints and whether the text ends inside a sequence. Tables of cases drive
 * most tests; those about attributes pass no painter, those about cells and runs pass a
 * RecordingPainter. The split-character tests cover two-byte characters with a sequence between
 * their bytes. The last tests go the other way, from a slot to the sequence that
 * BuildAttributePrefix makes for it.
 */
#include "terminal/ansi_interpreter.h"

#include <gtest/gtest.h>

#include "common/text_codec.h"
#include "terminal/attribute_slot.h"
#include "terminal/recording_painter.h"

namespace velko {
namespace {

// Starts from a fresh slot, so what a case leaves unset shows the defaults: foreground 37,
// background 0, nothing bright or bold.
AttributeSlot interpret(std::string_view text, bool boldAsHigh = true) {
  AttributeSlot slot;
  InterpretAnsi(0, 0, text, slot, InterpretOptions{2, boldAsHigh}, nullptr);
  return slot;
}

AttributeSlot make(int fg, int bg, bool bold, bool fgBright, bool bgBright) {
  AttributeSlot s;
  s.fg = fg;
  s.bg = bg;
  s.bold = bold;
  s.fgBright = fgBright;
  s.bgBright = bgBright;
  return s;
}

struct SgrCase {
  const char* name;
  const char* text;
  bool boldAsHigh;
  // The whole slot is compared, so a case also fails when a sequence changes an attribute it
  // should leave alone.
  AttributeSlot expected;
};

class SgrTest : public ::testing::TestWithParam<SgrCase> {};

TEST_P(SgrTest, GivesAttributes) {
  const auto& c = GetParam();
  EXPECT_EQ(interpret(c.text, c.boldAsHigh), c.expected) << c.name;
}

// Parameters are read left to right, and a 1 brightens the next colour, then is used up. "1;31" is
// bright red; in "31;1" the red is already set, so the 1 waits and brightens the 32 of the next
// sequence. In "1;44;32" the background takes it and the green stays plain. An empty parameter
// counts as 0 and resets, so ";32" is plain green. With boldAsHigh off, a 1 alone in its sequence
// sets the bold font instead, but "1;33" still means bright. Tests are named by index because the
// case names hold characters that test names may not.
INSTANTIATE_TEST_SUITE_P(
    Sequences, SgrTest,
    ::testing::Values(
        SgrCase{"bright red", "\033[1;31m", true, make(31, 0, false, true, false)},
        SgrCase{"plain red, bright check before the value", "\033[31;1m", true, make(31, 0, false, false, false)},
        SgrCase{"pending bright lands on the next sequence", "\033[31;1m\033[32m", true, make(32, 0, false, true, false)},
        SgrCase{"bold alone then colour: bright yellow", "\033[1m\033[33m", true, make(33, 0, false, true, false)},
        SgrCase{"bold font when BoldAsHigh is off", "\033[1m\033[33m", false, make(33, 0, true, false, false)},
        SgrCase{"only a lone 1 sets bold", "\033[1;33m", false, make(33, 0, false, true, false)},
        SgrCase{"reset by empty parameter", "\033[31m\033[m", true, make(37, 0, false, false, false)},
        SgrCase{"reset then green", "\033[1;31m\033[;32m", true, make(32, 0, false, false, false)},
        SgrCase{"background", "\033[44m", true, make(37, 44, false, false, false)},
        SgrCase{"bright background after a background", "\033[1;44;32m", true, make(32, 44, false, false, true)},
        SgrCase{"unknown values do nothing", "\033[31m\033[4;5;7;22;39;49;90m", true, make(31, 0, false, false, false)},
        SgrCase{"other finals are ignored", "\033[31m\033[2J\033[24;1H\033[1;24r", true, make(31, 0, false, false, false)},
        SgrCase{"huge parameter does not overflow", "\033[99999999999999999999m\033[32m", true,
                make(32, 0, false, false, false)}),
    [](const auto& info) { return std::to_string(info.index); });

TEST(AnsiInterpreter, UnfinishedSequenceIsReported) {
  AttributeSlot slot;
  // True means that the text stops after ESC [ but before the final byte, so more input could
  // still complete the sequence.
  EXPECT_TRUE(InterpretAnsi(0, 0, "abc\033[3", slot, {}, nullptr));
  EXPECT_TRUE(InterpretAnsi(0, 0, "\033[", slot, {}, nullptr));
  EXPECT_FALSE(InterpretAnsi(0, 0, "abc\033[31m", slot, {}, nullptr));
  // A lone ESC at the end is no sequence.
  EXPECT_FALSE(InterpretAnsi(0, 0, "abc\033", slot, {}, nullptr));
}

TEST(AnsiInterpreter, RunsCarryTheirAttributesAndCells) {
  test::RecordingPainter p;
  AttributeSlot slot;
  // Column 0, row 4. Columns are half-open and sequences take none, so "ab" covers [0, 2) and "cd"
  // goes on at 2. Each run keeps the colour in force when its text was read, not the one left at
  // the end.
  InterpretAnsi(0, 4, "\033[0mab\033[31mcd", slot, {}, &p);
  ASSERT_EQ(p.runs.size(), 2u);
  EXPECT_EQ(p.runs[0].bytes, "ab");
  EXPECT_EQ(p.runs[0].left, 0);
  EXPECT_EQ(p.runs[0].right, 2);
  EXPECT_EQ(p.runs[0].slot.fg, 37);
  EXPECT_EQ(p.runs[1].bytes, "cd");
  EXPECT_EQ(p.runs[1].left, 2);
  EXPECT_EQ(p.runs[1].right, 4);
  EXPECT_EQ(p.runs[1].slot.fg, 31);
  EXPECT_EQ(p.runs[1].row, 4);
}

// A hostile server's colour sequence of a megabyte: every parameter counts as
// in a short one (the last ones decide the colours) and the text after it is shown.
TEST(AnsiInterpreter, MegabyteSequenceIsReadToItsEnd) {
  // The filler is repeated until the text reaches 1048576 bytes. Each round has an unknown 7, an
  // empty parameter that resets and a 1 that arms brightness. After the last round 44 takes the
  // brightness and 33 stays plain, which gives the slot expected below.
  std::string text = "ab\033[";
  while (text.size() < (1u << 20)) text += "7;;1;";
  text += "44;33mcd";
  test::RecordingPainter p;
  // The default slot differs from the expected one in both colours, so a reader that gave up early
  // would be noticed.
  AttributeSlot slot;
  EXPECT_FALSE(InterpretAnsi(0, 0, text, slot, {}, &p));
  ASSERT_EQ(p.runs.size(), 2u);
  EXPECT_EQ(p.runs[0].bytes, "ab");
  EXPECT_EQ(p.runs[1].bytes, "cd");
  EXPECT_EQ(p.runs[1].left, 2);
  EXPECT_EQ(p.runs[1].slot, make(33, 44, false, false, true));
  // The same sequence without its final byte is still waiting for it.
  text.resize(text.size() - 3);
  AttributeSlot unfinished;
  EXPECT_TRUE(InterpretAnsi(0, 0, text, unfinished, {}, nullptr));
}

struct CellCase {
  const char* name;
  const char* text;
  // The column of the first byte; columns before it stay unpainted and show as dots.
  int startColumn;
  const char* cells;
};

class CellTest : public ::testing::TestWithParam<CellCase> {};

TEST_P(CellTest, ShowsCells) {
  const auto& c = GetParam();
  test::RecordingPainter p;
  AttributeSlot slot;
  InterpretAnsi(c.startColumn, 0, c.text, slot, InterpretOptions{2, true}, &p);
  // Ten cells are compared, so each expected string is ten characters long, with a dot where
  // nothing was painted.
  EXPECT_EQ(p.cells(10), c.cells) << c.name;
}

// A backspace moves back one column but not below 0, and the next byte overwrites: "ab",
// backspace, "c" leaves "ac". The tab at column 3 paints one blank and X lands in column 4. A
// question mark is no parameter, so it ends the sequence and "25h" shows as text. The literal with
// \x02 is split because a hex escape would otherwise swallow the following b as a digit.
INSTANTIATE_TEST_SUITE_P(
    Cells, CellTest,
    ::testing::Values(CellCase{"backspace overwrites", "ab\bc", 0, "ac........"},
                      CellCase{"backspace at column 0 stays", "\bab", 0, "ab........"},
                      CellCase{"tab to the next stop", "abc\tX", 0, "abc X....."},
                      CellCase{"question mark ends a sequence, the rest is text", "\033[?25h", 0, "25h......."},
                      CellCase{"ESC without [ is not shown", "a\033Xb", 0, "aXb......."},
                      CellCase{"control bytes are not shown", "a\x01\x02" "b", 0, "ab........"},
                      CellCase{"start column", "xy", 3, "...xy....."},
                      CellCase{"cursor sequences take no cell", "\033[2Ja\033[1;1Hb", 0, "ab........"}),
    [](const auto& info) { return std::to_string(info.index); });

// A character whose two bytes an escape sequence parts: "\xd6" "\xd0" is 中,
// "\xce" "\xc4" is 文, "\x81" "m" is a character whose second byte looks like
// the "m" that ends a sequence.
constexpr char kLead[] = "\xd6";
constexpr char kTrail[] = "\xd0";
// Puts the given bytes between the two halves of 中; with an empty string the character is whole.
std::string cut(const std::string& between) { return kLead + between + kTrail; }

struct SplitCase {
  const char* name;
  std::string text;
  int startColumn;
  // Runs are joined by " | ", each as its columns, its text in UTF-8 and foreground/background:
  // "[1,3) 中 37/0" is 中 in columns 1 and 2, default colours.
  std::string runs;  // as RecordingPainter::describe gives them
  // The default lets the cases leave it out; one case, which ends inside its sequence, sets it.
  bool unfinished = false;
};

// Failures name the case rather than dump its bytes.
void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

class SplitCharacterTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitCharacterTest, PaintsRuns) {
  const auto& c = GetParam();
  test::RecordingPainter p;
  AttributeSlot slot;
  EXPECT_EQ(InterpretAnsi(c.startColumn, 0, c.text, slot, InterpretOptions{2, true}, &p), c.unfinished) << c.name;
  EXPECT_EQ(p.describe(), c.runs) << c.name;
  // Whatever the runs, the slot after the text is the one the sequences give.
  AttributeSlot alone;
  InterpretAnsi(c.startColumn, 0, c.text, alone, InterpretOptions{2, true}, nullptr);
  EXPECT_EQ(slot, alone) << c.name;
}

// A lead byte just before a sequence is held back until the next text byte shows whether it has a
// partner. If so, both cells are painted in the lead's colours: in the second case 中 stays 37 at
// [1,3) and the 31 starts with b. If a blank, tab, backspace or the end follows, the half is
// painted alone as U+FFFD in one cell. Pairing runs from the left, so in \xd6\xd6, sequence, \xd0
// the first two bytes are a whole character and \xd0 is left alone.
INSTANTIATE_TEST_SUITE_P(
    Characters, SplitCharacterTest,
    ::testing::Values(
        SplitCase{"whole character, no sequence", cut(""), 0, "[0,2) 中 37/0"},
        SplitCase{"colour between the bytes: the lead's colour, both cells", "a" + cut("\033[31m") + "b", 0,
                  "[0,1) a 37/0 | [1,3) 中 37/0 | [3,4) b 31/0"},
        SplitCase{"background at the lead covers both cells", "\033[44m" + cut("\033[0m") + "x", 0,
                  "[0,2) 中 37/44 | [2,3) x 37/0"},
        SplitCase{"several sequences, one of them no colour", cut("\033[1m\033[2J\033[32m") + "x", 0,
                  "[0,2) 中 37/0 | [2,3) x 32/0"},
        SplitCase{"second byte that looks like ASCII", std::string("\x81\033[31mm") + "x", 0,
                  "[0,2) " + gbkToUtf8("\x81m") + " 37/0 | [2,3) x 31/0"},
        SplitCase{"control byte after the sequence", cut("\033[31m\007"), 0, "[0,2) 中 37/0"},
        SplitCase{"start column", cut("\033[31m"), 5, "[5,7) 中 37/0"},
        SplitCase{"after an odd number of cells", "abc" + cut("\033[36m") + "d", 0,
                  "[0,3) abc 37/0 | [3,5) 中 37/0 | [5,6) d 36/0"},
        SplitCase{"a whole character before the sequence is not held", cut("") + "\033[31mx", 0,
                  "[0,2) 中 37/0 | [2,3) x 31/0"},
        SplitCase{"two cut characters in a row", cut("\033[31m") + "\xce\033[32m\xc4", 0,
                  "[0,2) 中 37/0 | [2,4) 文 31/0"},
        SplitCase{"a lead byte that is a second byte pairs before the sequence",
                  std::string("\xd6\xd6\033[31m\xd0"), 0,
                  "[0,2) " + gbkToUtf8("\xd6\xd6") + " 37/0 | [2,3) \uFFFD 31/0"},
        SplitCase{"no second byte after the sequence: half a character", std::string(kLead) + "\033[31m x", 0,
                  "[0,1) \uFFFD 37/0 | [1,3)  x 31/0"},
        SplitCase{"the line ends after the sequence", std::string(kLead) + "\033[31m", 0, "[0,1) \uFFFD 37/0"},
        SplitCase{"the line ends inside the sequence", std::string(kLead) + "\033[3", 0, "[0,1) \uFFFD 37/0",
                  true},
        SplitCase{"tab after the sequence", std::string(kLead) + "\033[31m\tx", 0,
                  "[0,1) \uFFFD 37/0 | [1,3)  x 31/0"},
        SplitCase{"backspace after the sequence", std::string(kLead) + "\033[31m\bX", 0,
                  "[0,1) \uFFFD 37/0 | [0,1) X 31/0"}),
    [](const auto& info) { return std::to_string(info.index); });

TEST(SplitCharacter, KeepsOneCellPerByte) {
  test::RecordingPainter p;
  AttributeSlot slot;
  InterpretAnsi(0, 0, "ab" + cut("\033[31m") + "cd", slot, {}, &p);
  // The two bytes of 中 keep a cell each, in columns 2 and 3, and "cd" follows at 4. The literal is
  // split because c and d are hex digits and would join the \xd0 escape.
  EXPECT_EQ(p.cells(8), "ab\xd6\xd0" "cd..");
}

// The background comes first, or a reset when there is none, then the foreground. A bright
// foreground puts its 1 before the colour within the same sequence, as in "1;31". Bold is a
// sequence of its own at the end, since only a lone 1 sets it. A foreground of 37 on no background
// needs nothing beyond the reset.
TEST(AttributePrefix, PlainStateAndExample) {
  EXPECT_EQ(BuildAttributePrefix(AttributeSlot{}), "\033[0m");
  EXPECT_EQ(BuildAttributePrefix(make(0, 0, false, false, false)), "\033[0m");
  EXPECT_EQ(BuildAttributePrefix(make(31, 44, false, true, false)), "\033[44m\033[1;31m");
  EXPECT_EQ(BuildAttributePrefix(make(32, 0, true, false, false)), "\033[0m\033[32m\033[1m");
  EXPECT_EQ(BuildAttributePrefix(make(37, 41, false, false, true)), "\033[41;1m\033[37m");
}

TEST(AttributePrefix, RestoresTheAttributesFromThePlainState) {
  for (AttributeSlot s : {make(31, 0, false, false, false), make(31, 44, false, true, false),
                          make(33, 0, true, false, false), make(36, 42, true, true, false)}) {
    AttributeSlot fresh;
    // boldAsHigh is off here: with it on, a lone 1 would arm brightness rather than set bold, and
    // the bold slots would not come back. Starting from a fresh slot shows that the prefix alone
    // carries the attributes.
    InterpretAnsi(0, 0, BuildAttributePrefix(s), fresh, InterpretOptions{2, false}, nullptr);
    EXPECT_EQ(fresh.fg, s.fg);
    EXPECT_EQ(fresh.bg, s.bg);
    EXPECT_EQ(fresh.bold, s.bold);
    EXPECT_EQ(fresh.fgBright, s.fgBright);
  }
}

}  // namespace
}  // namespace velko
