/*
 * Checks the rules of the side panel's two text windows and of the text selected for the command
 * input. The model reads its two flags from the settings store when it starts, and showing or
 * hiding a window writes them back. At least one window has to stay visible, so both start and
 * hide are tested against that rule. Added text goes to the named window, while one colour state
 * serves both.
 */
#include "shell/side_panel_model.h"

#include <gtest/gtest.h>

#include <optional>

#include "common/settings_store.h"
#include "common/text_codec.h"
#include "support/temp_dir.h"

namespace velko {
namespace {

class SidePanelModelTest : public ::testing::Test {
 protected:
  // Writes the flags before start, because that is when the model reads them. A null argument
  // leaves its value missing from the store.
  SidePanelModel& started(const char* winP, const char* winM) {
    if (winP) settings.WriteRegValue("WinPText", winP);
    if (winM) settings.WriteRegValue("WinMText", winM);
    model.start();
    return model;
  }
  test::TempDir dir;
  SettingsStore settings{dir.path()};
  SidePanelModel model{settings};
};

struct StartCase {
  const char* winP;  // null: missing
  const char* winM;
  bool publicShown;
  bool relatedShown;
  // The public flag as stored after the start, which may differ from what was there before.
  const char* winPAfter;
};

class SidePanelStart : public SidePanelModelTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(SidePanelStart, ShowsAtLeastOneWindow) {
  const StartCase c = GetParam();
  started(c.winP, c.winM);
  EXPECT_EQ(model.publicShown(), c.publicShown);
  EXPECT_EQ(model.relatedShown(), c.relatedShown);
  EXPECT_EQ(settings.ReadRegValue("WinPText"), c.winPAfter);
}

// A missing or unreadable pair ends with the public window shown and its flag stored as "1", as
// the "x" row shows. Related alone is a valid choice: with "0" and "1" the public window stays
// hidden and its flag stays "0".
INSTANTIATE_TEST_SUITE_P(Flags, SidePanelStart,
                         ::testing::Values(StartCase{nullptr, nullptr, true, false, "1"},
                                           StartCase{"1", "1", true, true, "1"},
                                           StartCase{"0", "1", false, true, "0"},
                                           StartCase{"1", "0", true, false, "1"},
                                           StartCase{"x", "", true, false, "1"}));

TEST_F(SidePanelModelTest, TheOnlyShownWindowRefusesToHide) {
  started(nullptr, nullptr);
  EXPECT_FALSE(model.hasText());
  EXPECT_FALSE(model.canSave());
  // A refused hide changes neither the window nor its flag, but it adds the notice to that window.
  // This is why the text checks turn true afterwards.
  EXPECT_FALSE(model.hide(SideWindowId::Public));
  EXPECT_TRUE(model.publicShown());
  EXPECT_EQ(settings.ReadRegValue("WinPText"), "1");
  EXPECT_EQ(model.window(SideWindowId::Public).plainText(), gbk(u8"不允许把两个窗口都关闭了!") + "\n");
  EXPECT_TRUE(model.hasText());
  EXPECT_TRUE(model.canClear());
}

TEST_F(SidePanelModelTest, HideAndShowKeepTheirRegistryValues) {
  started("1", "1");
  EXPECT_FALSE(model.canShow(SideWindowId::Related));
  EXPECT_FALSE(model.show(SideWindowId::Related));  // already shown: nothing happens
  EXPECT_TRUE(model.hide(SideWindowId::Related));
  EXPECT_FALSE(model.relatedShown());
  EXPECT_EQ(settings.ReadRegValue("WinMText"), "0");
  EXPECT_TRUE(model.canShow(SideWindowId::Related));
  EXPECT_FALSE(model.canShow(SideWindowId::Public));

  // The notice goes to the window that refused, so the hidden one stays empty.
  EXPECT_FALSE(model.hide(SideWindowId::Public));  // now the only one
  EXPECT_TRUE(model.window(SideWindowId::Public).holdsText());
  EXPECT_FALSE(model.window(SideWindowId::Related).holdsText());

  EXPECT_TRUE(model.show(SideWindowId::Related));
  EXPECT_TRUE(model.relatedShown());
  EXPECT_EQ(settings.ReadRegValue("WinMText"), "1");
}

TEST_F(SidePanelModelTest, TextsGoToTheirWindowsWithOneColour) {
  started(nullptr, nullptr);
  // The escape sequence is taken out of the text and becomes colour: red is 1 and bold adds 8,
  // which gives 9.
  model.addPublicText("\033[1;31mHP");
  model.addRelatedText(gbk(u8"你站了起来。"));
  EXPECT_EQ(model.window(SideWindowId::Public).plainText(), "HP\n");
  EXPECT_EQ(model.window(SideWindowId::Related).plainText(), gbk(u8"你站了起来。") + "\n");
  // The text added to the related window has no colour codes, so the shared state still holds 9
  // from the public text.
  EXPECT_EQ(model.colourState().colour(), 9);
  EXPECT_EQ(model.window(SideWindowId::Public).maxLines(), 500);
  EXPECT_EQ(model.window(SideWindowId::Related).maxLines(), 1000);
}

TEST(SideSelection, WhatGoesToTheCommandInput) {
  // In GBK each of these characters takes two bytes, so the string is exactly 64 bytes long; one
  // more letter makes 65 and is refused.
  const std::string chinese32 = [] {
    std::string s;
    for (int i = 0; i < 32; ++i) s += gbk(u8"你");
    return s;
  }();
  EXPECT_EQ(SelectionForInput("Kill Rat"), "kill rat");
  // Line breaks are dropped without a space in their place, so the words join.
  EXPECT_EQ(SelectionForInput("North\r\nEast"), "northeast");
  EXPECT_EQ(SelectionForInput(chinese32), chinese32);  // 32 characters of two bytes
  EXPECT_EQ(SelectionForInput(chinese32 + "a"), std::nullopt);
  EXPECT_EQ(SelectionForInput(""), std::nullopt);
  // A second byte that looks like an upper-case letter stays as it is.
  EXPECT_EQ(SelectionForInput("\x81\x41X"), "\x81\x41x");
}

}  // namespace
}  // namespace velko
