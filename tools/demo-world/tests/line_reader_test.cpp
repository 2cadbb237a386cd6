// What the world makes of the bytes a client sends.

#include <gtest/gtest.h>

#include "line_reader.h"

using namespace std::string_literals;

namespace velko::demo {
namespace {

std::vector<std::string> linesOf(const std::vector<InputEvent>& events) {
  std::vector<std::string> out;
  for (const auto& e : events) {
    switch (e.kind) {
      case InputEvent::Kind::Line: out.push_back(e.text); break;
      case InputEvent::Kind::Overlong: out.push_back("<overlong>"); break;
      case InputEvent::Kind::EchoAgreed: out.push_back("<do echo>"); break;
      case InputEvent::Kind::EchoRefused: out.push_back("<dont echo>"); break;
    }
  }
  return out;
}

TEST(LineReader, CutsLinesAndDropsCarriageReturns) {
  LineReader reader(100);
  EXPECT_EQ(linesOf(reader.feed("look\r\nn")), (std::vector<std::string>{"look"}));
  EXPECT_EQ(linesOf(reader.feed("orth\r\n\r\n")), (std::vector<std::string>{"north", ""}));
}

TEST(LineReader, DropsTelnetNegotiationEvenWhenSplitAcrossReads) {
  LineReader reader(100);
  // IAC WILL TTYPE, IAC SB NAWS 0 80 0 24 IAC SE, IAC NOP, split at every awkward place.
  EXPECT_TRUE(reader.feed("lo\xFF").empty());
  EXPECT_TRUE(reader.feed("\xFB").empty());
  EXPECT_TRUE(reader.feed("\x18ok\xFF\xFA\x1F\x00\x50"s).empty());
  EXPECT_TRUE(reader.feed("\x00\x18\xFF"s).empty());
  EXPECT_EQ(linesOf(reader.feed("\xF0\xFF\xF1 x\n")), (std::vector<std::string>{"look x"}));
}

TEST(LineReader, TheClientsEchoAnswersAreEventsInTheirPlace) {
  LineReader reader(100);
  EXPECT_TRUE(reader.feed("pw\xFF").empty());
  EXPECT_EQ(linesOf(reader.feed("\xFD\x01" "d\r\n\xFF\xFE\x01\xFF\xFD\x03\xFF\xFB\x01"s)),
            (std::vector<std::string>{"<do echo>", "pwd", "<dont echo>"}))
      << "only DO and DONT of the echo option are answers about it";
}

TEST(LineReader, KeepsControlAndFrameBytesOutOfCommands) {
  LineReader reader(100);
  std::string garbage = "a\x19" "b\x1A" "c\x00" "d\x1B[1me\x7F\tf\n"s;
  EXPECT_EQ(linesOf(reader.feed(garbage)), (std::vector<std::string>{"abcd[1me f"}));
}

TEST(LineReader, ThrowsAwayTheRestOfAnOverlongLineOnly) {
  LineReader reader(8);
  auto events = reader.feed("12345678");
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(linesOf(reader.feed("9abcdef" + std::string(10000, 'z'))),
            (std::vector<std::string>{"<overlong>"}));
  EXPECT_EQ(linesOf(reader.feed("zzz\nlook\n")), (std::vector<std::string>{"look"}));
}

TEST(RepairGbk, ReplacesBytesThatAreNoGbkCharacter) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"\xD5\xC5\xC8\xFD", "\xD5\xC5\xC8\xFD"},  // two whole characters
      {"\xD5\x41", "\xD5\x41"},                  // second byte in the ASCII range is still a character
      {"\xD5", "?"},                             // cut in half
      {"\x80x", "?x"},
      {"\xD5\x7F", "?\x7F"},
      {"\xFF\xD5\xC5", "?\xD5\xC5"},
  };
  for (const auto& c : cases) EXPECT_EQ(repairGbk(c.in), c.out);
}

}  // namespace
}  // namespace velko::demo
