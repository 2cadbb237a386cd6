/*
 * Holds the player's own profile and moves it between memory and the scrambled file. A text from
 * the server or from the file goes through SetProfileText(), which updates the pages, the site's
 * gender and the icon before listeners hear of it. Saving writes the kept text, not the pages.
 */
#include "protocol/profile_store.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include "common/file_replace.h"
#include "common/paths.h"
#include "protocol/profile_choices.h"
#include "protocol/profile_icons.h"
#include "protocol/profile_paths.h"
#include "protocol/profile_scramble.h"

namespace velko {

namespace fs = std::filesystem;

namespace {

// A profile is a few hundred bytes; a file far larger than any is no selfinfo.dat.
constexpr std::uintmax_t kLargestSelfInfo = 1u << 20;

}  // namespace

ProfileStore::ProfileStore(SiteRecord& site, fs::path programFolder, std::string key, ProfileIcons& icons)
    : m_site(site), m_folder(std::move(programFolder)), m_key(ProfileKeyFromSetting(key)), m_icons(icons) {}

bool ProfileStore::SetProfileText(std::string_view text) {
  if (text.empty()) return false;
  m_text = std::string(text);
  m_pages.parse(m_text);
  // The site's number runs the other way from the drop-down's: entry 0 gives 1, and everything
  // else gives 0, a missing choice (-1) included.
  m_site.ownGender = m_pages.personal.gender == kMaleGenderIndex ? 1 : 0;
  m_icons.ensure(m_pages.personal.icon);
  // Comes last, so that listeners find the text, the pages and the gender already up to date.
  m_onChanged.notify();
  return true;
}

fs::path ProfileStore::selfInfoFile() const { return SelfInfoFile(m_folder, m_site.user.str()); }

SelfInfoResult ProfileStore::SaveSelfInfo() const {
  // Returns before the file is touched, so an earlier saved profile is not replaced by an empty
  // one.
  if (m_text.empty()) return SelfInfoResult::Empty;
  const fs::path file = selfInfoFile();
  if (!CreateFolderPath(file.parent_path())) return SelfInfoResult::Unreadable;
  if (!ReplaceFileContents(file, ScrambleText(m_text, m_key))) return SelfInfoResult::Unreadable;
  return SelfInfoResult::Done;
}

SelfInfoResult ProfileStore::LoadSelfInfo() {
  const fs::path file = selfInfoFile();
  std::error_code ec;
  // Something that exists under this name but is no regular file, such as a folder, is Unreadable
  // rather than Missing.
  if (!fs::is_regular_file(file, ec))
    return fs::exists(file, ec) ? SelfInfoResult::Unreadable : SelfInfoResult::Missing;
  const std::uintmax_t size = fs::file_size(file, ec);
  if (ec) return SelfInfoResult::Unreadable;
  // Checked before reading, so that an oversized file is not pulled into memory. The limit counts
  // scrambled bytes, twice the length of the text.
  if (size > kLargestSelfInfo) return SelfInfoResult::Damaged;
  std::ifstream in(file, std::ios::binary);
  if (!in) return SelfInfoResult::Unreadable;
  const std::string scrambled{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) return SelfInfoResult::Unreadable;
  const auto text = UnscrambleText(scrambled, m_key);
  if (!text) return SelfInfoResult::Damaged;
  return SetProfileText(*text) ? SelfInfoResult::Done : SelfInfoResult::Empty;
}

}  // namespace velko
