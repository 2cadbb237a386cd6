// The skins folder as a menu, the file of an item, the stored choice and the
// files shipped into the program folder without touching the player's own.
#include "shell/skin_catalog.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "common/settings_store.h"
#include "shell/shipped_files.h"
#include "support/temp_dir.h"

namespace velko {
namespace {

namespace fs = std::filesystem;

// The unnamed stream closes at the end of the statement, so the file is complete when the function
// returns.
void writeFile(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(SkinCatalog, FilesBecomeItemsNamedUpToTheirExtension) {
  test::TempDir dir;
  SettingsStore store(dir.path());
  SkinCatalog catalog(store);
  EXPECT_TRUE(catalog.menuItems().empty());  // no Skins folder yet

  fs::create_directories(dir.path() / "Skins" / "Folder.skn");
  // Alt.skn.bak is cut at its first dot and becomes "Alt", and a name without a dot is kept whole.
  // The hidden file is left out, as is Folder.skn, which is a directory in spite of its name.
  for (const char* name : {"Blue.skn", "Alt.skn.bak", "plain", ".hidden.skn"}) writeFile(dir.path() / "Skins" / name, "x");
  std::vector<SkinMenuItem> items = catalog.menuItems();
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].text, "Alt");
  // Ids count up from 1725 in the order of the list, so they depend on which files are present and
  // don't identify a skin for good.
  EXPECT_EQ(items[0].commandId, 1725);
  EXPECT_EQ(items[1].text, "Blue");
  EXPECT_EQ(items[1].commandId, 1726);
  EXPECT_EQ(items[2].text, "plain");

  // The menu text has lost its extension, so the lookup has to find the file again from the
  // shortened name.
  EXPECT_EQ(catalog.pathOfItem("Blue"), dir.path() / "Skins" / "Blue.skn");
  EXPECT_EQ(catalog.pathOfItem("plain"), dir.path() / "Skins" / "plain");  // an entry of exactly that name
  catalog.storeChoice(catalog.pathOfItem("Blue"));
  // The full path is stored, not the menu text.
  EXPECT_EQ(store.velkoset().getString("SetOfReg", "Skin", ""), (dir.path() / "Skins" / "Blue.skn").string());
}

TEST(SkinCatalog, OnlyAReadableFileIsASkin) {
  test::TempDir dir;
  writeFile(dir.path() / "a.skn", "QMenuBar { color: red; }");
  // One byte over the limit is enough for the file to be refused; it isn't cut to size.
  writeFile(dir.path() / "big.skn", std::string(SkinCatalog::maxSkinBytes + 1, ' '));
  EXPECT_EQ(SkinCatalog::readSkin(dir.path() / "a.skn"), "QMenuBar { color: red; }");
  EXPECT_EQ(SkinCatalog::readSkin(dir.path() / "missing.skn"), std::nullopt);
  // A directory exists but can't be read as a skin, so a check for existence alone would not do.
  EXPECT_EQ(SkinCatalog::readSkin(dir.path()), std::nullopt);
  EXPECT_EQ(SkinCatalog::readSkin(dir.path() / "big.skn"), std::nullopt);
  // The extension is added only if that leads to an existing file: a.skn is there, while b.skn is
  // not and "b" comes back unchanged.
  EXPECT_EQ(SkinCatalog::withDefaultExtension(dir.path() / "a"), dir.path() / "a.skn");
  EXPECT_EQ(SkinCatalog::withDefaultExtension(dir.path() / "b"), dir.path() / "b");
}

TEST(ShippedFiles, MissingFilesAreWrittenAndThePlayersOwnAreKept) {
  test::TempDir dir;
  fs::create_directories(dir.path() / "Skins");
  writeFile(dir.path() / "Skins" / "Zhelezo.skn", "the player's own");
  // fs::exists follows links and reports false for this one, so the installer has to look at the
  // link itself to leave it alone.
  fs::create_symlink(dir.path() / "nowhere", dir.path() / "readme.txt");  // dangling, still the player's
  std::vector<ShippedFile> files = {
      {"Skins/Zhelezo.skn", "shipped dark"},
      {"Skins/Svetlo.skn", "shipped light"},
      {"help/help.htm", "<html>"},
      {"readme.txt", "history"},
      {"../outside.txt", "no"},
      {"/etc/velko.txt", "no"},
  };
  InstallReport report = InstallMissingFiles(files, dir.path());
  EXPECT_EQ(readFile(dir.path() / "Skins" / "Zhelezo.skn"), "the player's own");
  EXPECT_EQ(readFile(dir.path() / "Skins" / "Svetlo.skn"), "shipped light");
  EXPECT_EQ(readFile(dir.path() / "help" / "help.htm"), "<html>");
  EXPECT_TRUE(fs::is_symlink(dir.path() / "readme.txt"));
  // Written are Svetlo.skn and help.htm; failed are the two paths that lead out of the program
  // folder. Files already present count as neither.
  EXPECT_EQ(report.written.size(), 2u);
  EXPECT_EQ(report.failed.size(), 2u);
  // The ".." entry must not only be reported as failed but also leave nothing beside the program
  // folder.
  EXPECT_FALSE(fs::exists(dir.path().parent_path() / "outside.txt"));
  // No temporary is left beside the written file.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path() / "help"), fs::directory_iterator()), 1);

  // The next start finds everything there and writes nothing.
  EXPECT_TRUE(InstallMissingFiles(files, dir.path()).written.empty());
}

}  // namespace
}  // namespace velko
