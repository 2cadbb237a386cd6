/*
 * Reads terminal and font settings from a profile in a fresh directory, first without entries and
 * then with some outside the accepted range, and checks the values that replace them.
 */
#include "terminal/terminal_options.h"

#include <gtest/gtest.h>

#include "common/ini_file.h"
#include "support/temp_dir.h"

namespace velko {
namespace {

TEST(TerminalOptionsTest, ReadsAndCorrects) {
  test::TempDir dir;
  IniFile profile(dir.path() / "Velko.ini");
  TerminalOptions d = ReadTerminalOptions(profile);
  EXPECT_EQ(d.maxWidth, 80);
  EXPECT_EQ(d.bufferSize, 1000);
  EXPECT_EQ(d.vSpacing, 2);
  profile.writeInt("Options", "buff_size", 0);
  profile.writeInt("Options", "TABSIZE", 0);
  profile.writeInt("Options", "BoldAsHigh", 0);
  TerminalOptions o = ReadTerminalOptions(profile);
  EXPECT_EQ(o.bufferSize, 1000);
  EXPECT_EQ(o.tabSize, 2);
  EXPECT_FALSE(o.boldAsHigh);
}

TEST(TerminalOptionsTest, FontWeightDefault) {
  EXPECT_EQ(DefaultFontWeight(400), 400);
  EXPECT_EQ(DefaultFontWeight(101), 101);
  // The lower bound lies between 100 and 101: 100 becomes 400, 101 stays. Heavy weights come down
  // to 600.
  EXPECT_EQ(DefaultFontWeight(100), 400);
  EXPECT_EQ(DefaultFontWeight(900), 600);
  test::TempDir dir;
  IniFile profile(dir.path() / "Velko.ini");
  profile.writeInt("Options", "font_weight", 700);
  FontSettings f = ReadFontSettings(profile);
  EXPECT_EQ(f.faceName, "Fixedsys");
  EXPECT_EQ(f.size, 10);
  EXPECT_EQ(f.weight, 600);
  f.faceName = "Noto";
  f.size = -16;
  f.italic = true;
  ASSERT_TRUE(WriteFontSettings(profile, f));
  // The weight is 600 by now, a value that reading leaves alone, so the round trip is exact.
  EXPECT_EQ(ReadFontSettings(profile), f);
}

}  // namespace
}  // namespace velko
