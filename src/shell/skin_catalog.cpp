/*
 * Lists the entries of the "Skins" folder as numbered menu items, turns an item's text or a typed
 * path back into a file, reads that file and remembers the choice in the settings store. Nothing
 * is cached: an item carries only its text, so pathOfItem() looks at the folder again when it is
 * called. Reading and storing are separate steps, so a caller can try readSkin() before it calls
 * storeChoice().
 */
#include "shell/skin_catalog.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>

#include "common/settings_store.h"

namespace velko {

namespace fs = std::filesystem;

namespace {
constexpr std::string_view kSkinExtension = ".skn";
}  // namespace

const std::string& SkinCatalog::fileFilter() {
  static const std::string filter = "Skin files (*.skn);;All Files (*)";
  return filter;
}

SkinCatalog::SkinCatalog(SettingsStore& store) : m_store(store) {}

fs::path SkinCatalog::skinsFolder() const { return m_store.programFolder() / "Skins"; }

std::vector<SkinMenuItem> SkinCatalog::menuItems() const {
  std::vector<std::string> names;
  std::error_code ec;
  fs::directory_iterator it(skinsFolder(), ec), end;
  // A missing or unreadable folder sets ec and ends the loop, which gives an empty or shortened
  // menu and no exception.
  for (; !ec && it != end; it.increment(ec)) {
    std::error_code typeError;
    if (it->is_directory(typeError)) continue;
    std::string name = it->path().filename().string();
    // The iterator never yields "." and "..", but a hidden file is no skin either.
    if (name.empty() || name.front() == '.') continue;
    names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end());
  std::vector<SkinMenuItem> items;
  int id = firstCommandId;
  for (const std::string& name : names) {
    // "blue.skn" becomes "blue"; without a match find() returns npos and the whole name stays, so
    // "Blue.SKN" is shown in full.
    std::string text = name.substr(0, name.find(kSkinExtension));
    // "x.skn" and "x.skn.bak" would both read "x"; the first found is the one chosen.
    if (text.empty()) continue;
    items.push_back({std::move(text), id++});
  }
  return items;
}

fs::path SkinCatalog::pathOfItem(const std::string& text) const {
  fs::path path = skinsFolder() / text;
  std::error_code ec;
  // += appends plain characters, where / would start a new folder level: "Skins/blue" becomes
  // "Skins/blue.skn".
  if (!fs::exists(path, ec)) path += kSkinExtension;
  return path;
}

fs::path SkinCatalog::withDefaultExtension(const fs::path& chosen) {
  std::error_code ec;
  if (fs::exists(chosen, ec) || chosen.extension() == kSkinExtension) return chosen;
  fs::path withExtension = chosen;
  withExtension += kSkinExtension;
  return fs::exists(withExtension, ec) ? withExtension : chosen;
}

std::optional<std::string> SkinCatalog::readSkin(const fs::path& file) {
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return std::nullopt;
  std::uintmax_t size = fs::file_size(file, ec);
  // Checked before the file is opened; exactly 1048576 bytes still pass.
  if (ec || size > maxSkinBytes) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return text;
}

void SkinCatalog::storeChoice(const fs::path& file) {
  std::error_code ec;
  fs::path absolute = fs::absolute(file, ec);
  m_store.velkoset().writeString("SetOfReg", "Skin", (ec ? file : absolute).lexically_normal().string());
}

std::string SkinCatalog::storedChoice() const { return m_store.velkoset().getString("SetOfReg", "Skin", ""); }

}  // namespace velko
