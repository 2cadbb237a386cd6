// What the world makes of the bytes a client sends.

#include <gtest/gtest.h>

#include <cstdio>

#include "line_reader.h"

using namespace std::string_literals;

namespace velko::demo {
namespace {

// Feeds chunks of raw bytes to a LineReader and compares the returned events with plain strings,
// then checks repairGbk on its own. This helper flattens events: a line shows as its text, an
// overlong one as a marker, a telnet command as hex verb, decimal option and decimal payload
// bytes. The reader keeps unfinished input between calls to feed, so the order of the feeds within
// a test matters.
std::vector<std::string> linesOf(const std::vector<InputEvent>& events) {
  std::vector<std::string> out;
  for (const auto& e : events) {
    switch (e.kind) {
      case InputEvent::Kind::Line: out.push_back(e.text); break;
      case InputEvent::Kind::Overlong: out.push_back("<overlong>"); break;
      case InputEvent::Kind::Negotiation:
      case InputEvent::Kind::Subnegotiation: {
        char head[32];
        std::snprintf(head, sizeof head, "<%02X %d", e.verb, e.option);
        std::string shown = head;
        // The cast keeps byte 0xFF at 255; where char is signed it would print as -1.
        for (char c : e.text) shown += " " + std::to_string(static_cast<unsigned char>(c));
        out.push_back(shown + ">");
        break;
      }
    }
  }
  return out;
}

TEST(LineReader, CutsLinesAndDropsCarriageReturns) {
  LineReader reader(100);
  EXPECT_EQ(linesOf(reader.feed("look\r\nn")), (std::vector<std::string>{"look"}));
  EXPECT_EQ(linesOf(reader.feed("orth\r\n\r\n")), (std::vector<std::string>{"north", ""}));
}

TEST(LineReader, TakesTelnetCommandsOutOfTheLineEvenWhenSplitAcrossReads) {
  LineReader reader(100);
  // IAC WILL TTYPE, IAC SB NAWS 0 80 0 255(doubled) IAC SE, IAC NOP, split at every awkward place.
  EXPECT_TRUE(reader.feed("lo\xFF").empty());
  EXPECT_EQ(linesOf(reader.feed("\xFB")), (std::vector<std::string>{}));
  // The 0x18 completes the WILL begun two feeds earlier, hence option 24. The s suffix keeps the
  // zero byte, where a plain literal would end.
  EXPECT_EQ(linesOf(reader.feed("\x18ok\xFF\xFA\x1F\x00\x50"s)), (std::vector<std::string>{"<FB 24>"}));
  EXPECT_TRUE(reader.feed("\x00\xFF\xFF\xFF"s).empty());
  // 0xF0 pairs with the 0xFF left over from the last feed and ends the payload, in which the
  // doubled 0xFF counts once. The NOP yields no event, and the line joins up from "lo", "ok" and "
  // x".
  EXPECT_EQ(linesOf(reader.feed("\xF0\xFF\xF1 x\n")),
            (std::vector<std::string>{"<00 31 0 80 0 255>", "look x"}));
}

TEST(LineReader, NegotiationsAreEventsInTheirPlace) {
  LineReader reader(100);
  EXPECT_TRUE(reader.feed("pw\xFF").empty());
  // The DO comes before "pwd" because the line is only reported at its line feed. The literal is
  // split since "\x01d" would read as one hex escape.
  EXPECT_EQ(linesOf(reader.feed("\xFD\x01" "d\r\n\xFF\xFE\x01\xFF\xFC\x56"s)),
            (std::vector<std::string>{"<FD 1>", "pwd", "<FE 1>", "<FC 86>"}));
}

TEST(LineReader, GivesUpASubnegotiationThatNeverEnds) {
  LineReader reader(100);
  const std::string endless = "\xFF\xFA\x18" + std::string(LineReader::kMaxSubnegotiationBytes + 1, 'x');
  EXPECT_TRUE(reader.feed(endless).empty());
  // The empty first line shows that none of the x bytes were kept as line text.
  EXPECT_EQ(linesOf(reader.feed("\nlook\n")), (std::vector<std::string>{"", "look"}))
      << "the text after an endless subnegotiation is read again";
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
  // Eight bytes fit the limit of 8; the ninth raises the event at once, without waiting for a line
  // end, and the 10000 that follow raise no second one.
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
