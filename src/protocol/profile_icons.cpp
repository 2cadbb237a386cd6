/*
 * Decides whether an icon text is a number or a name, maps it to its picture file, and requests
 * the file when a numbered one is missing.
 */
#include "protocol/profile_icons.h"

#include <system_error>

#include "common/paths.h"
#include "shell/icon_downloads.h"

namespace velko {

// The zeros pad short numbers: "7" becomes "00007", icon 7, while "123456" is cut to "23456". An
// empty text leaves "0000" and so counts as icon 0, not as a name.
std::optional<int> ProfileIconNumber(std::string_view iconText) {
  std::string padded = "0000" + std::string(iconText);
  if (padded.size() > 5) padded.erase(0, padded.size() - 5);
  int number = 0;
  for (char c : padded) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + (c - '0');
  }
  return number;
}

std::filesystem::path ProfileIconFile(const std::filesystem::path& programFolder, std::string_view iconText) {
  if (const auto number = ProfileIconNumber(iconText)) return IconDownloads::iconFile(programFolder, *number);
  return programFolder / "img" / "icon" / (safePathComponent(iconText) + ".gif");
}

ProfileIcons::ProfileIcons(std::filesystem::path programFolder, std::function<void(int)> download)
    : m_folder(std::move(programFolder)), m_download(std::move(download)) {}

bool ProfileIcons::ensure(std::string_view iconText) const {
  const auto number = ProfileIconNumber(iconText);
  if (!number || !m_download) return false;
  std::error_code ec;
  // With the error_code overload a failed check does not throw; it reads as a missing file and
  // leads to a download request.
  if (std::filesystem::exists(file(iconText), ec)) return false;
  m_download(*number);
  return true;
}

}  // namespace velko
