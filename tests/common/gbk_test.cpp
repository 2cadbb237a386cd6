#include "common/gbk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/text_codec.h"

namespace velko {
namespace {

// "中" is D6 D0; "丄" is 81 40 ('@' as second byte); "乛" is 81 5B ('[' as second byte).
const std::string kZhong = "\xd6\xd0";
const std::string kBracketTail = "\x81\x5b";

// Every text of up to five bytes from an alphabet of ASCII, second-byte-only,
// lead and never-second bytes: the searches that start late (and the walks
// that skip what they already passed) agree with walking from the start.
TEST(Gbk, LateSearchesAgreeWithAWalkFromTheStart) {
  const std::string alphabet = std::string("a@$ ") + "\x81\xfe\x80\xff";
  const std::string needles[] = {"@", "a@", "$$", "\x81@", "\xfe\xfe"};
  std::string text;
  for (std::size_t n = 0; n <= 5; ++n) {
    std::size_t combos = 1;
    for (std::size_t k = 0; k < n; ++k) combos *= alphabet.size();
    for (std::size_t code = 0; code < combos; ++code) {
      text.clear();
      for (std::size_t k = 0, c = code; k < n; ++k, c /= alphabet.size()) text += alphabet[c % alphabet.size()];
      std::vector<bool> starts(text.size() + 1, false);
      for (std::size_t i = 0; i <= text.size(); i += std::max<std::size_t>(1, gbktext::charLength(text, i))) {
        starts[i] = true;
      }
      for (std::size_t pos = 0; pos <= text.size(); ++pos) {
        ASSERT_EQ(gbktext::isCharBoundary(text, pos), starts[pos]) << text << " at " << pos;
      }
      for (const std::string& needle : needles) {
        std::vector<std::size_t> matches;
        for (std::size_t i = 0; i + needle.size() <= text.size(); ++i) {
          if (starts[i] && text.compare(i, needle.size(), needle) == 0) matches.push_back(i);
        }
        for (std::size_t from = 0; from <= text.size(); ++from) {
          auto first = std::lower_bound(matches.begin(), matches.end(), from);
          ASSERT_EQ(gbktext::find(text, needle, from), first == matches.end() ? std::string::npos : *first)
              << text << " from " << from;
        }
        ASSERT_EQ(gbktext::rfind(text, needle), matches.empty() ? std::string::npos : matches.back()) << text;
        std::string replaced;
        std::size_t copied = 0;
        for (std::size_t at : matches) {
          if (at < copied) continue;  // overlaps the match before it
          replaced += text.substr(copied, at - copied) + "#";
          copied = at + needle.size();
        }
        replaced += text.substr(copied);
        ASSERT_EQ(gbktext::replaceAll(text, needle, "#"), replaced) << text;
      }
    }
  }
}

TEST(Gbk, SearchesNeverStartOnASecondByte) {
  struct Case {
    std::string text, needle;
    std::size_t expect;
  } cases[] = {
      {kBracketTail + "[x", "[", 2},
      {kBracketTail, "[", std::string::npos},
      {"a" + kZhong + "b", kZhong, 1},
      {"\x81\x61" "a", "a", 2},  // 81 61 is one character whose second byte is 'a'
      {"", "x", std::string::npos},
  };
  for (const Case& c : cases) EXPECT_EQ(gbktext::find(c.text, c.needle), c.expect) << c.text;
  EXPECT_EQ(gbktext::rfind("[a" + kBracketTail, "["), 0u);
  // Replacing goes by the same rule: the "[x" whose "[" is the second byte of 81 5B is left alone.
  EXPECT_EQ(gbktext::replaceAll("\x81[x[x", "[x", "y"), "\x81[xy");
  EXPECT_EQ(gbktext::replaceAll("a$$b$$", "$$", "\r\n"), "a\r\nb\r\n");
}

// One rule pairs bytes: a lead 0x81-0xFE with a second byte 0x40-0x7E or
// 0x80-0xFE. Any other byte after a lead leaves the lead standing alone.
TEST(Gbk, LeadAndSecondByteBoundaries) {
  const unsigned char seconds[] = {0x3F, 0x40, 0x7E, 0x7F, 0x80, 0xFE, 0xFF};
  struct Row {
    unsigned char first;
    const char* lengths;  // charLength of first + each of `seconds`, in order
  } rows[] = {
      {0x3F, "1111111"}, {0x40, "1111111"}, {0x7E, "1111111"}, {0x7F, "1111111"},
      {0x80, "1111111"}, {0x81, "1221221"}, {0xFE, "1221221"}, {0xFF, "1111111"},
  };
  for (const Row& r : rows) {
    for (std::size_t k = 0; k < std::size(seconds); ++k) {
      const std::string text{static_cast<char>(r.first), static_cast<char>(seconds[k]), ','};
      const std::size_t expect = static_cast<std::size_t>(r.lengths[k] - '0');
      SCOPED_TRACE(testing::Message() << std::hex << int{r.first} << " " << int{seconds[k]});
      EXPECT_EQ(gbktext::charLength(text, 0), expect);
      EXPECT_EQ(gbktext::isCharBoundary(text, 1), expect == 1);
      EXPECT_EQ(gbktext::charCount(text), expect == 2 ? 2u : 3u);
      // The byte after a lone lead starts a character of its own, so a search finds it.
      EXPECT_EQ(gbktext::findChar(text, static_cast<char>(seconds[k]), 1), expect == 2 ? std::string::npos : 1u);
    }
  }
}

TEST(Gbk, CaseFoldingLeavesSecondBytesAlone) {
  EXPECT_EQ(gbktext::toLowerAscii("AB\x81\x41Z"), "ab\x81\x41z");
  EXPECT_EQ(gbktext::findNoCase("xx\x81\x41" "A", "a"), 4u);
  EXPECT_TRUE(gbktext::equalsNoCase("Look", "LOOK"));
  EXPECT_FALSE(gbktext::equalsNoCase("\x81\x41", "\x81\x61")) << "a second byte is compared exactly";
}

// The comparison without copies gives what comparing the folded copies gives,
// for every pair of short texts of letters, lead bytes and never-second bytes.
TEST(Gbk, EqualsNoCaseIsTheComparisonOfTheFoldedTexts) {
  const std::string alphabet = "Aa\x81z\x80";
  std::vector<std::string> texts = {""};
  for (std::size_t from = 0, length = 0; length < 3; ++length) {
    const std::size_t to = texts.size();
    for (std::size_t k = from; k < to; ++k)
      for (char c : alphabet) texts.push_back(texts[k] + c);
    from = to;
  }
  for (const std::string& a : texts)
    for (const std::string& b : texts)
      ASSERT_EQ(gbktext::equalsNoCase(a, b), gbktext::toLowerAscii(a) == gbktext::toLowerAscii(b))
          << testing::PrintToString(a) << " " << testing::PrintToString(b);
}

TEST(Gbk, CutsNeverSplitACharacter) {
  std::string t = "ab" + kZhong + kZhong;
  EXPECT_EQ(gbktext::truncate(t, 3), "ab");
  EXPECT_EQ(gbktext::truncate(t, 4), "ab" + kZhong);
  EXPECT_EQ(gbktext::charCount(t), 4u);
  EXPECT_EQ(gbktext::byteOffsetOfChar(t, 3), 4u);

  char field[5];
  EXPECT_FALSE(gbktext::copyToField(field, sizeof field, t));
  EXPECT_EQ(gbktext::fieldText(field, sizeof field), "ab" + kZhong);
  char full[4] = {'a', 'b', 'c', 'd'};  // no NUL: never read past the width
  EXPECT_EQ(gbktext::fieldText(full, sizeof full), "abcd");
}

TEST(TextCodec, RoundTripsAndReplacesInvalidBytes) {
  EXPECT_EQ(gbk(u8"连接错误!"), "\xc1\xac\xbd\xd3\xb4\xed\xce\xf3!");
  EXPECT_EQ(gbkToUtf8("\xd6\xd0" "a"), reinterpret_cast<const char*>(u8"中a"));
  // A lone lead byte at the end and an invalid pair both become U+FFFD; the rest survives.
  EXPECT_EQ(gbkToUtf8("a\xd6"), "a\xEF\xBF\xBD");
  EXPECT_EQ(gbkToUtf8("\xff" "b"), "\xEF\xBF\xBD" "b");
}

}  // namespace
}  // namespace velko
