#pragma once
// The skins the player can choose: the files of "Skins" below the program
// folder, one menu item each, and the skin in use ("SetOfReg"/"Skin" in
// velkoset.ini, a full path). A skin file is a Qt style sheet, UTF-8 text;
// reading it is done here, applying it is the widgets' business.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace velko {

class SettingsStore;

struct SkinMenuItem {
  std::string text;  // the file name up to its first ".skn"
  int commandId;     // 1725, 1726, ... in the order of the items
};

class SkinCatalog {
 public:
  static constexpr int firstCommandId = 1725;
  // A style sheet larger than this is no skin: it is refused unread.
  static constexpr std::uintmax_t maxSkinBytes = 1024 * 1024;
  // The file-open dialog of "装入自定义界面" (GBK), ";;" between entries.
  static const std::string& fileFilter();

  explicit SkinCatalog(SettingsStore& store);

  std::filesystem::path skinsFolder() const;
  // One item per entry of the skins folder that is not a folder (a link to a
  // file counts as a file). Sorted by name, so the menu keeps its order
  // from run to run whatever order the file system lists them in.
  std::vector<SkinMenuItem> menuItems() const;
  // The file of an item: "Skins/<text>", with ".skn" appended when no entry
  // of exactly that name exists.
  std::filesystem::path pathOfItem(const std::string& text) const;
  // A name typed without its extension in the file dialog: "<path>.skn" when
  // the path itself is missing and that one exists.
  static std::filesystem::path withDefaultExtension(const std::filesystem::path& chosen);

  // The style sheet of a skin file; nullopt when it cannot be read (missing,
  // a folder, too large, unreadable), so the current look stays.
  static std::optional<std::string> readSkin(const std::filesystem::path& file);

  // "SetOfReg"/"Skin": the skin in use, written as the file's absolute path.
  void storeChoice(const std::filesystem::path& file);
  std::string storedChoice() const;

 private:
  SettingsStore& m_store;
};

}  // namespace velko
