#pragma once
// The player's own profile: the last profile text, its three pages, and
// "selfinfo.dat", the copy kept below "qqdat/<user>" between runs (the text
// scrambled, two bytes per byte). The sheet "Rundel设置" shows the pages and
// follows onChanged.

#include <filesystem>
#include <string>
#include <string_view>

#include "common/signal.h"
#include "protocol/profile_pages.h"
#include "sites/site_record.h"

namespace velko {

class ProfileIcons;

enum class SelfInfoResult {
  Done,        // written, or read and applied
  Empty,       // no profile text to write, or the file held none
  Missing,     // no file to read
  Unreadable,  // the file or its folder cannot be read or written
  Damaged,     // the file holds no scrambled text (or is far too large for a profile)
};

class ProfileStore {
 public:
  // `key` is the scrambling key setting (ProfileKeyFromSetting applies).
  ProfileStore(SiteRecord& site, std::filesystem::path programFolder, std::string key, ProfileIcons& icons);

  // Ignored (false) when empty. Keeps the text and parses the pages; the
  // personal page sets the site's own gender (1 for 男) and asks for the
  // icon's file when it is missing.
  bool SetProfileText(std::string_view text);
  const std::string& profileText() const { return m_text; }
  const ProfilePages& pages() const { return m_pages; }

  SelfInfoResult SaveSelfInfo() const;
  // When the file exists and holds a profile, SetProfileText with it; else the pages stay.
  SelfInfoResult LoadSelfInfo();
  std::filesystem::path selfInfoFile() const;

  Signal<>& onChanged() { return m_onChanged; }

 private:
  SiteRecord& m_site;
  std::filesystem::path m_folder;
  std::string m_key;
  ProfileIcons& m_icons;
  std::string m_text;
  ProfilePages m_pages;
  Signal<> m_onChanged;
};

}  // namespace velko
