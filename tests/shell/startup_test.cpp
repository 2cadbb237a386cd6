/*
 * Checks the steps taken before the main window: making the program's folders, reading the site
 * switches and choosing a skin file. Each test works in its own temporary folder, which also holds
 * the settings. Later calls in a test build on values stored by earlier ones, so their order
 * matters.
 */
#include "shell/startup.h"

#include <gtest/gtest.h>

#include <fstream>

#include "common/text_codec.h"
#include "common/settings_store.h"
#include "support/temp_dir.h"

namespace velko {
namespace {

TEST(Startup, MissingFoldersAreCreatedAndExistingOnesLeftAlone) {
  test::TempDir dir;
  std::filesystem::create_directory(dir.path() / "data");
  std::ofstream(dir.path() / "data" / "keep.txt") << "x";
  ASSERT_TRUE(CreateProgramFolders(dir.path()));
  for (const char* f : {"Icon", "data", "qqdat", "img"}) EXPECT_TRUE(std::filesystem::is_directory(dir.path() / f));
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "data" / "keep.txt"));
  // A plain file can't hold folders, so using it as the program folder makes creation fail.
  std::ofstream(dir.path() / "blocked") << "a file where a folder should go";
  EXPECT_FALSE(CreateProgramFolders(dir.path() / "blocked"));
}

TEST(Startup, SiteSelectionOffGivesTheBuiltInSite) {
  test::TempDir dir;
  SettingsStore store(dir.path());
  SiteRecord site;
  ReadStartupSwitches(store, site);
  // With nothing stored the switch is on; the zero written below must replace it at the next read.
  EXPECT_EQ(site.siteSelection, 1);
  EXPECT_EQ(site.idPrompt.str(), gbk(u8"您的英文名字(新玩家可以选择一喜欢的名字)："));
  store.WriteProfileInt("Options", "bUsedpelu", 0);
  ReadStartupSwitches(store, site);
  EXPECT_EQ(site.siteSelection, 0);
  // Called only after the switches are read, it fills in the site that is used when no selection
  // is offered.
  ApplyBuiltInSite(site);
  EXPECT_EQ(site.title.str(), gbk(u8"屠"));
  EXPECT_EQ(site.address.str(), "127.0.0.1:6716");
  EXPECT_EQ(site.frameStartByte, 25);
  EXPECT_EQ(site.frameEndByte, 26);
  EXPECT_EQ(site.autoStart, 0);
}

TEST(Startup, SkinSwitchAndSkinFile) {
  test::TempDir dir;
  SettingsStore store(dir.path());
  RegisterSkinComponent(store);
  EXPECT_EQ(store.velkoset().getString("SetOfReg", "OCX", ""), "1");
  EXPECT_TRUE(ChooseSkinFile(store).empty());  // "c:/velko/Skins/Zhelezo.skn" exists nowhere here
  std::filesystem::create_directory(dir.path() / "Skins");
  std::ofstream(dir.path() / "Skins" / "Zhelezo.skn") << "QWidget { }";
  // The file now exists in the Skins folder of this program, so it is chosen from there.
  EXPECT_EQ(ChooseSkinFile(store), dir.path() / "Skins" / "Zhelezo.skn");
  std::ofstream(dir.path() / "Blue.skn") << "QWidget { }";
  store.velkoset().writeString("SetOfReg", "Skin", (dir.path() / "Blue.skn").string());
  // A stored path that exists is used as it stands, even outside the Skins folder, and goes before
  // Zhelezo.skn.
  EXPECT_EQ(ChooseSkinFile(store), dir.path() / "Blue.skn");
}

}  // namespace
}  // namespace velko
