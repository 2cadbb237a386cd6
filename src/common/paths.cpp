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
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    std::size_t n = gbktext::charLength(text, i);
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (n == 2) {
      out.append(text.substr(i, 2));
    } else if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c >= 0x80) {
      out += '_';
    } else {
      out += static_cast<char>(c);
    }
    i += n;
  }
  if (out.empty() || out == "." || out == "..") out = "_" + out;
  return gbkToUtf8(out);
}

}  // namespace velko
