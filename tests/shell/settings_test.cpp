/*
 * Checks how stored settings turn into program values, each test with a store in its own temporary
 * folder so nothing carries over. Values are written through the store, loaded into
 * ProgramSettings or a SiteRecord, and compared. Most cases concern what happens when a value is
 * missing, malformed or out of range. The last test also reads the file on disk, since its exact
 * bytes are part of the format.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "common/text_codec.h"
#include "shell/program_settings.h"
#include "common/settings_store.h"
#include "support/temp_dir.h"

namespace velko {
namespace {

TEST(ProgramSettings, AnEmptyProfileGivesTheDefaults) {
  test::TempDir dir;
  SettingsStore store(dir.path());
  SiteRecord site;
  // One load fills two places: display and log values come back in the result, while the switches
  // and key codes are written into site.
  ProgramSettings s = LoadProgramSettings(store, site);
  EXPECT_EQ(s.backColour, 0u);
  EXPECT_EQ(s.textColour, rgb(192, 192, 192));
  EXPECT_EQ(s.logFileName, "VelkoLog.txt");
  EXPECT_EQ(s.windowTitle, "Velko/[Rundel]");
  EXPECT_EQ(s.terminalFont.faceName, "Fixedsys");
  EXPECT_EQ(s.terminalFont.size, 10);
  EXPECT_EQ(s.terminalFont.weight, 400);
  EXPECT_EQ(site.syntaxSwitch, 1);
  EXPECT_EQ(site.easyCommands, 1);
  EXPECT_EQ(site.numberPad, 0);
  EXPECT_EQ(site.hideKeyModifiers, 6);
  EXPECT_EQ(site.hideKeyVirtualKey, 96);
  EXPECT_EQ(site.mMaxLines, 1000);
  EXPECT_EQ(site.firstWhoQuery, 1);
}

TEST(ProgramSettings, FontWeightAndColourTextRules) {
  struct Case {
    // Weights above 600 come down to 600, and those of 100 or less become 400. What lies between
    // is kept, so 101 stays 101 while 100 turns into 400.
    int fontWeight, weight;
  } weights[] = {{700, 600}, {50, 400}, {101, 101}, {600, 600}, {100, 400}};
  for (const Case& c : weights) EXPECT_EQ(DefaultFontWeight(c.fontWeight), c.weight) << c.fontWeight;

  test::TempDir dir;
  SettingsStore store(dir.path());
  // Text that is no number falls back to the default colour instead of to black.
  store.WriteProfileString("windows", "textcolor", "abc");
  // The colour is one decimal number with red in its lowest byte, so 255 is pure red.
  store.WriteProfileString("windows", "backcolor", "255");
  store.WriteProfileInt("Options", "font_weight", 700);
  SiteRecord site;
  ProgramSettings s = LoadProgramSettings(store, site);
  EXPECT_EQ(s.textColour, rgb(192, 192, 192));
  EXPECT_EQ(s.backColour, rgb(255, 0, 0));
  EXPECT_EQ(s.terminalFont.weight, 600);
  // Trailing characters spoil the whole value: "12 x" gives the default 7, not 12.
  EXPECT_EQ(ParseColourText("12 x", 7), 7u);
}

TEST(SettingsStore, VelkoSwitchesReadTheirFirstCharacterOnly) {
  test::TempDir dir;
  SettingsStore store(dir.path());
  EXPECT_EQ(store.ReadVelkoSwitch("midi", "1"), 1);  // missing: the default
  // Only the first character counts, so "0abc" reads as 0 and "1xyz" as 1. Each is read with the
  // opposite default, so a fallback would be noticed.
  store.WriteVelkoValue("midi", "0abc");
  store.WriteVelkoValue("wav", "1xyz");
  store.WriteVelkoValue("autopop", "");
  EXPECT_EQ(store.ReadVelkoSwitch("midi", "1"), 0);
  EXPECT_EQ(store.ReadVelkoSwitch("wav", "0"), 1);
  EXPECT_EQ(store.ReadVelkoSwitch("autopop", "1"), 0);
}

TEST(SettingsStore, TheVelkoSwitchesReachTheSiteWithTheirDefaults) {
  test::TempDir dir;
  SettingsStore store(dir.path());
  SiteRecord site;
  ReadVelkoSwitches(store, site);
  EXPECT_EQ((std::vector<int>{site.musicOption, site.soundOption, site.autoPop, site.clearChatHistory}),
            (std::vector<int>{1, 1, 0, 1}));
  // Each switch is set to the opposite of its default, so one that was not read again would keep
  // its old value and fail the comparison.
  for (const char* key : {"midi", "wav", "clearqqhis"}) store.WriteVelkoValue(key, "0");
  store.WriteVelkoValue("autopop", "1");
  ReadVelkoSwitches(store, site);
  EXPECT_EQ((std::vector<int>{site.musicOption, site.soundOption, site.autoPop, site.clearChatHistory}),
            (std::vector<int>{0, 0, 1, 0}));
}

TEST(SettingsStore, RegistryValuesLiveInTheirSectionOfRegistryIni) {
  test::TempDir dir;
  SettingsStore store(dir.path());
  EXPECT_EQ(store.ReadRegValue("ShowMacroWin"), "");
  ASSERT_TRUE(store.WriteRegValue("ShowMacroWin", "1"));
  EXPECT_EQ(store.ReadRegValue("ShowMacroWin"), "1");
  // Binary mode keeps the carriage returns, which the expected text includes.
  std::ifstream in(dir.path() / "registry.ini", std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "[Software\\Brenmar\\Velko]\r\nShowMacroWin=1\r\n");
  // The write takes 300 characters, but reading gives back no more than 128.
  store.WriteRegValue("Long", std::string(300, 'x'));
  EXPECT_EQ(store.ReadRegValue("Long").size(), 128u);
}

}  // namespace
}  // namespace velko
