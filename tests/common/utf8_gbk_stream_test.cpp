/*
 * Feeds UTF-8 bytes to the stream converter and compares the GBK that comes out, first whole and
 * then cut into separate reads. Telnet commands, which start with FF, must pass through unchanged.
 * An unfinished character or command stays in the stream object between calls, and idle tells
 * whether something is waiting.
 */
#include "common/utf8_gbk_stream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/text_codec.h"

namespace velko {
namespace {

using namespace std::string_literals;

std::string convertAll(Utf8GbkStream& stream, const std::vector<std::string>& reads) {
  std::string out;
  for (const std::string& r : reads) stream.convert(r, out);
  return out;
}

struct Case {
  const char* name;
  std::string utf8;
  std::string gbk;
};

TEST(Utf8GbkStream, ConvertsOneReadAsTheTableSays) {
  const std::string zhong = gbk(u8"中");
  // A well-formed character outside GBK gives one "?", however many bytes it has. Bytes that can't
  // form a character give one each, so C0 AF ED A0 80 gives five, while a valid start cut short,
  // such as E4 B8 before "x", gives a single one.
  const Case cases[] = {
      {"ascii and control bytes", "look\x1b[1;31m\x19 hp\x1A\r\n", "look\x1b[1;31m\x19 hp\x1A\r\n"},
      {"chinese", "\xE4\xB8\xAD\xE6\x96\x87", gbk(u8"中文")},
      {"two-byte latin GBK holds", "\xC2\xB7", gbk(u8"·")},
      {"emoji outside GBK is one ?", "a\xF0\x9F\x98\x80" "b", "a?b"},
      {"hangul outside GBK", "\xEA\xB0\x80", "?"},
      {"stray continuation bytes", "a\x80\xBF" "b", "a??b"},
      {"lead cut by ascii", "\xE4\xB8" "x", "?x"},
      {"lead cut by another lead", "\xE4\xE4\xB8\xAD", "?" + zhong},
      {"overlong and surrogate", "\xC0\xAF\xED\xA0\x80", "?????"},
      {"past U+10FFFF", "\xF4\x90\x80\x80", "????"},
      {"fe is no lead", "\xFE" "a", "?a"},
      {"IAC WONT ECHO passes", "\xE4\xB8\xAD\xFF\xFC\x01\xE4\xB8\xAD", zhong + "\xFF\xFC\x01" + zhong},
      {"IAC GA passes", "> \xFF\xF9", "> \xFF\xF9"},
      {"IAC cuts a character", "\xE4\xB8\xFF\xFC\x01", "?\xFF\xFC\x01"},
  };
  for (const Case& c : cases) {
    Utf8GbkStream stream;
    std::string out;
    stream.convert(c.utf8, out);
    EXPECT_EQ(out, c.gbk) << c.name;
    EXPECT_TRUE(stream.idle()) << c.name;
  }
}

TEST(Utf8GbkStream, ACharacterOrCommandCutAtAnyByteWaitsForTheNextRead) {
  const std::string utf8 = "a\xE4\xB8\xAD\xF0\x9F\x98\x80\xC2\xB7\xFF\xFC\x01" "b\xE6\x96\x87";
  const std::string expected = "a" + gbk(u8"中") + "?" + gbk(u8"·") + "\xFF\xFC\x01" "b" + gbk(u8"文");
  // The first and last cuts make one of the two reads empty, which must change nothing.
  for (std::size_t cut = 0; cut <= utf8.size(); ++cut) {
    Utf8GbkStream stream;
    EXPECT_EQ(convertAll(stream, {utf8.substr(0, cut), utf8.substr(cut)}), expected) << "cut at " << cut;
    EXPECT_TRUE(stream.idle());
  }
  // One byte per read.
  Utf8GbkStream stream;
  std::vector<std::string> bytes;
  for (char c : utf8) bytes.emplace_back(1, c);
  EXPECT_EQ(convertAll(stream, bytes), expected);
}

TEST(Utf8GbkStream, ResetDropsAHalfCharacter) {
  Utf8GbkStream stream;
  std::string out;
  stream.convert("x\xE4\xB8", out);
  EXPECT_EQ(out, "x");
  EXPECT_FALSE(stream.idle());
  // Without the reset, the held E4 B8 would be cut by "y" and the result would be "x?y".
  stream.reset();
  stream.convert("y", out);
  EXPECT_EQ(out, "xy");
}

}  // namespace
}  // namespace velko
