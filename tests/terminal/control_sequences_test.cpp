/*
 * Checks two ways of taking sequences out of GBK text. StripControlSequences drops CSI, OSC and
 * other escapes along with several single control bytes, and must rejoin a character whose two
 * bytes a sequence separates. StripAnsi is simpler: it cuts from ESC "[" through the next "m".
 */
#include "terminal/control_sequences.h"

#include <gtest/gtest.h>

#include "common/text_codec.h"

namespace velko {
namespace {

struct StripCase {
  // Printed on failure; the generated test names use the index, as gtest allows no spaces there.
  const char* name;
  std::string in;
  std::string out;
};

class StripControl : public ::testing::TestWithParam<StripCase> {};

TEST_P(StripControl, LeavesOutSequences) { EXPECT_EQ(StripControlSequences(GetParam().in), GetParam().out) << GetParam().name; }

// Literals such as "\x0f" "b" are split because the hex escape would otherwise take the b as a
// digit. In the last case the first "m" ends the sequence and the second is the trail byte of
// 0x81, so it stays.
INSTANTIATE_TEST_SUITE_P(
    Lines, StripControl,
    ::testing::Values(StripCase{"sgr", "\033[0m\033[1;31mred\033[0m", "red"},
                      StripCase{"short csi", "a\033[@b\033[`c", "abc"},
                      StripCase{"private marker", "\033[?25hx", "x"},
                      StripCase{"cursor position", "\033[24;1Hx", "x"},
                      StripCase{"cut at the end", "ab\033[3", "ab"},
                      StripCase{"single-byte controls", "a\007\b\t\v\f\x0e\x0f" "b", "ab"},
                      StripCase{"line ends stay", "a\r\nb\x01", "a\r\nb\x01"},
                      StripCase{"osc title", "\033]0;title\007x", "x"},
                      StripCase{"other escape", "\033(Bx\033=y", "xy"},
                      StripCase{"chinese kept", "\033[32m" + gbk(u8"你好[") + "\033[0m", gbk(u8"你好[")},
                      StripCase{"colour between the bytes of a character", "a\xd6\033[1;31m\xd0" "b",
                                "a" + gbk(u8"中") + "b"},
                      StripCase{"sequences between the bytes of a character", "\xd6\033[44m\033[2J\007\xd0",
                                gbk(u8"中")},
                      StripCase{"second byte that looks like ASCII after a sequence", "\x81\033[32mm", "\x81m"}),
    [](const auto& info) { return std::to_string(info.index); });

TEST(StripAnsi, RemovesSgrOnly) {
  EXPECT_EQ(StripAnsi("\033[0mab\033[31mcd"), "abcd");
  // Any ESC "[" runs to the next "m", whatever final byte it had.
  EXPECT_EQ(StripAnsi("a\033[2Jbm!"), "a!");
  // Without a "[" the ESC is kept as well.
  EXPECT_EQ(StripAnsi("a\033Xb"), "a\033Xb");
  // A sequence with no "m" leaves the line unchanged.
  EXPECT_EQ(StripAnsi("ab\033[3"), "ab\033[3");
}

TEST(StripAnsi, TheEndingMIsNeverHalfACharacter) {
  // 0x6D ("m") is the second byte of the GBK character 0x816D.
  std::string line = std::string("\033[3") + "\x81\x6d" + "zm" + "ok";
  // Stopping at that byte would leave "zmok"; the search passes the pair and ends at the "m" after
  // "z".
  EXPECT_EQ(StripAnsi(line), "ok");
}

}  // namespace
}  // namespace velko
