#include "common/paths.h"

#include <fnmatch.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

#include "common/gbk.h"
#include "common/text_codec.h"

namespace velko {

namespace fs = std::filesystem;

fs::path resolveProgramFolder(const fs::path& executableDir) {
  if (const char* home = std::getenv("VELKO_HOME"); home && *home) return fs::path(home);
  if (!executableDir.empty() && ::access(executableDir.c_str(), W_OK) == 0) return executableDir;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "velko";
  const char* user = std::getenv("HOME");
  return fs::path(user ? user : "/tmp") / ".local" / "share" / "velko";
}

bool FileExists(const fs::path& pattern) {
  std::string name = pattern.filename().string();
  std::error_code ec;
  if (name.find_first_of("*?") == std::string::npos) return fs::exists(pattern, ec);
  fs::path dir = pattern.has_parent_path() ? pattern.parent_path() : fs::path(".");
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (::fnmatch(name.c_str(), it->path().filename().c_str(), FNM_PERIOD) == 0) return true;
  }
  return false;
}

bool CreateFolderPath(const fs::path& folder) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  return fs::is_directory(folder, ec);
}

std::string safePathComponent(std::string_view text) {
  // Character by character, and each double-byte character converted on its
  // own: a lead byte pairs only with a byte that can follow it (so "\x81/"
  // is a lone byte and a '/'), and a pair GBK has no character for becomes
  // one '_' instead of a U+FFFD after which the converter would read its
  // second byte ('\\', '@', or a new lead byte) as a character of its own.
  std::string out;
  out.reserve(text.size() * 2);
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (gbktext::isLeadByte(c) && i + 1 < text.size() && gbktext::isTrailByte(static_cast<unsigned char>(text[i + 1]))) {
      const std::string utf8 = gbkToUtf8(text.substr(i, 2));
      out += utf8.find("\xEF\xBF\xBD") == std::string::npos ? utf8 : "_";
      i += 2;
      continue;
    }
    const bool unsafe = c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c >= 0x80;
    out += unsafe ? '_' : static_cast<char>(c);
    ++i;
  }
  if (out.empty() || out == "." || out == "..") out = "_" + out;
  return out;
}

}  // namespace velko
