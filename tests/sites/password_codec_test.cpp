#include "sites/password_codec.h"

#include <gtest/gtest.h>

#include <string>

namespace velko {
namespace {

const std::string kKey = kDefaultPasswordKey;

TEST(PasswordCodec, KnownVectorsForTheDefaultKey) {
  // Worked out by hand from the keying and grouping rules, not by our encoder.
  struct Case {
    std::string plain;
    std::string encoded;
  };
  const Case cases[] = {
      {"secret", "(10_379_"},                          // two full groups
      {"abc1234", "V.0O2D8JB@"},                       // a last group of one byte
      {"a", "V@"},                                     // one byte alone
      {std::string("\xFF\xFE\x01", 3), "5KN5"},        // keyed sums past 255 lose 255, not 256
      {"14bytes-pass!!", "&@/K:F*_A:BV1ICJ.08"},       // the longest that fits: 19 characters
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EncodePassword(c.plain, kKey), c.encoded) << c.plain;
    EXPECT_EQ(DecodePassword(c.encoded, kKey), c.plain) << c.encoded;
  }
  EXPECT_EQ(kKey, "Ulmaren-2060-ok");
}

TEST(PasswordCodec, EveryByteValueAtEveryPositionOfEveryLengthComesBack) {
  for (std::size_t n = 1; n <= kMaxStoredPasswordLength; ++n) {
    for (int v = 1; v <= 255; ++v) {
      std::string p(n, '\0');
      for (std::size_t i = 0; i < n; ++i) p[i] = static_cast<char>((v - 1 + static_cast<int>(i) * 37) % 255 + 1);
      std::string e = EncodePassword(p, kKey);
      ASSERT_EQ(e.size(), 4 * (n / 3) + (n % 3 ? n % 3 + 1 : 0)) << n << " " << v;
      for (char c : e) ASSERT_TRUE(c >= 32 && c <= 95);
      ASSERT_EQ(DecodePassword(e, kKey), p) << n << " " << v;
    }
  }
}

TEST(PasswordCodec, EmptyLeftoversAndDamage) {
  EXPECT_EQ(EncodePassword("", kKey), "");
  EXPECT_EQ(DecodePassword("", kKey), "");
  // A single leftover character carries no byte.
  EXPECT_EQ(DecodePassword("(10_3", kKey), "sec");
  // Bytes that decode to 0 end the text.
  EXPECT_EQ(DecodePassword("    " + EncodePassword("ab", kKey), kKey), "");
  EXPECT_EQ(DecodePassword("(10_    379_", kKey), "sec");
  // Whatever a damaged file holds, decoding gives some text and no crash.
  std::string junk;
  for (int c = 1; c < 256; ++c) junk += static_cast<char>(c);
  EXPECT_LE(DecodePassword(junk, kKey).size(), junk.size());
}

TEST(PasswordCodec, TheKeyIsASettingAndOnlyTheSameKeyReadsBack) {
  const std::string other = "Another-Key-15b";
  ASSERT_TRUE(IsValidPasswordKey(other));
  std::string e = EncodePassword("secret", other);
  EXPECT_EQ(DecodePassword(e, other), "secret");
  EXPECT_NE(DecodePassword(e, kKey), "secret");
  EXPECT_NE(e, EncodePassword("secret", kKey));

  for (const char* bad : {"", "short", "sixteen-bytes-xx", "tab\there-15byte"}) {
    EXPECT_FALSE(IsValidPasswordKey(bad)) << bad;
    EXPECT_EQ(PasswordKeyFromSetting(bad), kKey) << bad;
  }
  EXPECT_EQ(PasswordKeyFromSetting(other), other);
}

}  // namespace
}  // namespace velko
