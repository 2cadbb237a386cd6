/*
 * Checks the way from escape sequences to painted colours, and the storing of those colours in an
 * ini profile. The painting tests run a sequence through InterpretAnsi to get an attribute slot,
 * then ask SelectAttributeColours what that slot looks like under given settings. The storage
 * tests write single keys or whole tables into a profile in a temporary folder and load them back.
 */
#include "terminal/ansi_colours.h"

#include <gtest/gtest.h>

#include "common/ini_file.h"
#include "support/temp_dir.h"
#include "terminal/ansi_interpreter.h"

namespace velko {
namespace {

// The null painter means that nothing is drawn: only the slot left after the text matters.
AttributeSlot after(std::string_view text) {
  AttributeSlot s;
  InterpretAnsi(0, 0, text, s, {}, nullptr);
  return s;
}

struct ColourCase {
  const char* text;
  Rgb fg;
  Rgb bg;
};

class DefaultColours : public ::testing::TestWithParam<ColourCase> {};

TEST_P(DefaultColours, Paint) {
  ColourSettings s;
  // Colours that no palette entry has, so a result of {10, 20, 30} or {1, 2, 3} can only come from
  // these settings.
  s.textColour = {10, 20, 30};
  s.backColour = {1, 2, 3};
  AttributeColours c = SelectAttributeColours(after(GetParam().text), s);
  EXPECT_EQ(c.foreground, GetParam().fg) << GetParam().text;
  EXPECT_EQ(c.background, GetParam().bg) << GetParam().text;
}

// Plain 37 and 40 stand for the player's own text and back colours, while bright 37 is true white
// and 30 is true black. Brightness goes to the first colour after the 1: in "1;44;32" the
// background becomes {0, 0, 255} and the green stays at 192.
INSTANTIATE_TEST_SUITE_P(Sequences, DefaultColours,
                         ::testing::Values(ColourCase{"\033[31m", {192, 0, 0}, {1, 2, 3}},
                                           ColourCase{"\033[1;31m", {255, 0, 0}, {1, 2, 3}},
                                           ColourCase{"\033[37m", {10, 20, 30}, {1, 2, 3}},
                                           ColourCase{"\033[1;37m", {255, 255, 255}, {1, 2, 3}},
                                           ColourCase{"", {10, 20, 30}, {1, 2, 3}},
                                           ColourCase{"\033[40m", {10, 20, 30}, {1, 2, 3}},
                                           ColourCase{"\033[44m", {10, 20, 30}, {0, 0, 192}},
                                           ColourCase{"\033[1;44;32m", {0, 192, 0}, {0, 0, 255}},
                                           ColourCase{"\033[30m", {0, 0, 0}, {1, 2, 3}},
                                           ColourCase{"\033[1;30m", {128, 128, 128}, {1, 2, 3}}));

TEST(AnsiColours, AnsiOffUsesTheDefaults) {
  ColourSettings s;
  s.ansiEnabled = false;
  // The text asks for bright red on blue, yet with ANSI off the result is the default grey on
  // black.
  AttributeColours c = SelectAttributeColours(after("\033[1;31;44m"), s);
  EXPECT_EQ(c.foreground, (Rgb{192, 192, 192}));
  EXPECT_EQ(c.background, (Rgb{0, 0, 0}));
}

TEST(AnsiColours, BoldSelectsTheBoldFont) {
  AttributeSlot s;
  s.bold = true;
  EXPECT_TRUE(SelectAttributeColours(s, ColourSettings{}).boldFont);
  EXPECT_FALSE(SelectAttributeColours(AttributeSlot{}, ColourSettings{}).boldFont);
}

TEST(AnsiColours, PaletteAndLevels) {
  ColourSettings s;
  // With prop0 off the normal colours come from the palette, so red, entry 1, paints as the blue
  // stored there.
  s.table.prop0 = false;
  s.table.palette[1] = {0, 0, 255};
  EXPECT_EQ(SelectAttributeColours(after("\033[31m"), s).foreground, (Rgb{0, 0, 255}));
  s.table.prop0 = true;
  s.table.dim0 = 100;
  s.table.neg0 = 50;
  // With prop0 on they are built from two levels. Yellow is 3, the red bit 1 plus the green bit 2,
  // so red and green get dim0 = 100 and blue gets neg0 = 50.
  EXPECT_EQ(SelectAttributeColours(after("\033[33m"), s).foreground, (Rgb{100, 100, 50}));
  // Levels outside a byte paint as their low 8 bits.
  EXPECT_EQ(GeneratedColour(1, 256 + 7, 0), (Rgb{7, 0, 0}));
}

TEST(AnsiColours, BrightBlackStaysVisibleOnBlack) {
  AnsiColourTable t = AnsiColourTable::defaults();
  // Entry 8 is bright black. It has no channel bit set, so the plain rule would give the low level
  // three times; it gets a grey instead.
  EXPECT_EQ(t.colourOf(8), (Rgb{128, 128, 128}));
  t.dim1 = 200;
  t.neg1 = 100;
  EXPECT_EQ(t.colourOf(8), (Rgb{150, 150, 150}));  // halfway between the levels
  // Entry 9 is bright red and follows the plain rule: 200 for red, 100 for the others.
  EXPECT_EQ(t.colourOf(9), (Rgb{200, 100, 100}));
  t.prop1 = false;
  EXPECT_EQ(t.colourOf(8), (Rgb{128, 128, 128}));  // the palette's default
  // A palette entry the player stored stays what it is, black included.
  test::TempDir dir;
  IniFile profile(dir.path() / "Velko.ini");
  // prop1 must be off as well, or the bright colours would be built from the levels and the stored
  // black ignored.
  profile.writeInt("AnsiColors", "prop1", 0);
  for (int c = 0; c < 3; ++c) profile.writeInt("AnsiColors", PaletteKey(1, 0, c), 0);
  EXPECT_EQ(LoadAnsiColours(profile).colourOf(8), (Rgb{0, 0, 0}));
}

TEST(AnsiColours, DefaultsAndKeys) {
  AnsiColourTable t = AnsiColourTable::defaults();
  EXPECT_EQ(t.palette[3], (Rgb{192, 192, 0}));
  EXPECT_EQ(t.palette[14], (Rgb{0, 255, 255}));
  // The key's digits are the bright half, the colour within it and the channel: "172" is the blue
  // of entry 8 + 7 = 15.
  EXPECT_EQ(PaletteKey(1, 7, 2), "172");
  // 12632256 is 0xC0C0C0. Red sits in the low byte, so {0x11, 0x22, 0x33} becomes 0x332211.
  EXPECT_EQ(RgbFromColourRef(12632256), (Rgb{192, 192, 192}));
  EXPECT_EQ(ColourRefFromRgb({0x11, 0x22, 0x33}), 0x332211);
}

TEST(AnsiColours, LoadsWhatWasSavedAndKeepsDefaultsForMissingKeys) {
  test::TempDir dir;
  IniFile profile(dir.path() / "Velko.ini");
  EXPECT_EQ(LoadAnsiColours(profile), AnsiColourTable::defaults());
  profile.writeInt("AnsiColors", "dim0", 100);
  // "011" is normal half, colour 1, channel 1: the green of entry 1. Its red stays at the default
  // 192 and its blue at 0.
  profile.writeInt("AnsiColors", "011", 77);
  AnsiColourTable t = LoadAnsiColours(profile);
  EXPECT_EQ(t.dim0, 100);
  EXPECT_EQ(t.palette[1], (Rgb{192, 77, 0}));

  t.prop1 = false;
  t.palette[15] = {1, 2, 3};
  ASSERT_TRUE(SaveAnsiColours(profile, t));
  // The blue of entry 15, set to {1, 2, 3} above. Palette values are saved even though prop1 is
  // off or prop0 on.
  EXPECT_EQ(profile.getString("AnsiColors", "172", ""), "3");
  EXPECT_EQ(profile.getString("AnsiColors", "prop1", ""), "0");
  EXPECT_EQ(LoadAnsiColours(profile), t);
  // Saving unchanged values rewrites them unchanged.
  ASSERT_TRUE(SaveAnsiColours(profile, LoadAnsiColours(profile)));
  EXPECT_EQ(LoadAnsiColours(profile), t);
}

TEST(AnsiColours, ColourSettingsText) {
  test::TempDir dir;
  IniFile profile(dir.path() / "Velko.ini");
  Rgb def{192, 192, 192};
  EXPECT_EQ(ReadColourSetting(profile, "textcolor", def), def);
  profile.writeString("windows", "textcolor", "garbage");
  // Text that is no number counts like a missing key.
  EXPECT_EQ(ReadColourSetting(profile, "textcolor", def), def);
  ASSERT_TRUE(WriteColourSetting(profile, "backcolor", {0, 0, 128}));
  // Blue is the high byte: 128 * 65536 = 8388608.
  EXPECT_EQ(profile.getString("windows", "backcolor", ""), "8388608");
  EXPECT_EQ(ReadColourSetting(profile, "backcolor", {}), (Rgb{0, 0, 128}));
}

}  // namespace
}  // namespace velko
