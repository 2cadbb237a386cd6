// The scrambling of "selfinfo.dat".
#include "protocol/profile_scramble.h"

#include <gtest/gtest.h>

namespace velko {
namespace {

TEST(ProfileScramble, EveryByteValueComesBackAndTakesTwoSymbols) {
  std::string text;
  for (int b = 0; b < 256; ++b) text += static_cast<char>(b);
  text += text;  // every byte at an even and an odd key position
  // The 513 bytes are no whole multiple of the eight-character keys listed below, so the run also
  // ends inside a pass over the key.
  text += 'x';
  for (const std::string& key : {std::string(kDefaultProfileKey), std::string("zzzzzzzz"), std::string("Kx4Qm9Tb")}) {
    SCOPED_TRACE(key);
    const std::string scrambled = ScrambleText(text, key);
    // Two symbols stand for one byte, so the 513 bytes give 1026 symbols.
    EXPECT_EQ(scrambled.size(), 2 * text.size());
    EXPECT_EQ(UnscrambleText(scrambled, key), text);
  }
}

TEST(ProfileScramble, TheKeyChangesTheText) {
  const std::string text = "abcdefgh";
  const std::string a = ScrambleText(text, "Kx4Qm9Tb");
  const std::string b = ScrambleText(text, "HbR7zW4Q");
  EXPECT_NE(a, b);
  // The wrong key may give other text or no text at all; the comparison accepts both, as an empty
  // optional is unequal to a string.
  EXPECT_NE(UnscrambleText(a, "HbR7zW4Q"), text);
  EXPECT_EQ(a.find("abcdefgh"), std::string::npos);
}

TEST(ProfileScramble, AnythingElseIsNoScrambledText) {
  EXPECT_EQ(UnscrambleText("", kDefaultProfileKey), "");
  EXPECT_EQ(UnscrambleText("KxK", kDefaultProfileKey), std::nullopt);  // an odd length
  EXPECT_EQ(UnscrambleText("K!", kDefaultProfileKey), std::nullopt);   // outside the alphabet
  // The explicit length 2 keeps the NUL in the string. Without it the input would be "K" and fail
  // for its odd length instead.
  EXPECT_EQ(UnscrambleText(std::string("K\0", 2), kDefaultProfileKey), std::nullopt);
}

TEST(ProfileScramble, ADamagedKeySettingFallsBackToTheDefault) {
  struct Case {
    std::string setting, key;
  };
  // A setting counts when it has eight characters; seven, nine, a tab or bytes from 0x80 up give
  // the default key.
  const Case cases[] = {
      {"Abcd1234", "Abcd1234"},
      {"", kDefaultProfileKey},
      {"Abcd123", kDefaultProfileKey},
      {"Abcd12345", kDefaultProfileKey},
      {"Abcd\t234", kDefaultProfileKey},
      {"Abcd\x81\x40"
       "23",
       kDefaultProfileKey},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    EXPECT_EQ(ProfileKeyFromSetting(c.setting), c.key);
  }
  // ScrambleText applies the same fallback itself.
  EXPECT_EQ(ScrambleText("abc", "short"), ScrambleText("abc", kDefaultProfileKey));
}

}  // namespace
}  // namespace velko
