/*
 * Takes a fuzz input apart from the front and keeps the scratch files for readers that need a
 * path. The pieces are views into the fuzzer's own buffer, so they last no longer than it does.
 * Writing a scratch file leaves the others in place until ClearScratchFolder is called.
 */
#include "fuzz_support.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <system_error>

namespace velko::fuzz {

namespace fs = std::filesystem;

std::uint8_t FuzzInput::byte() {
  if (m_rest.empty()) return 0;
  const auto b = static_cast<std::uint8_t>(m_rest.front());
  m_rest.remove_prefix(1);
  return b;
}

std::string_view FuzzInput::piece(char separator) {
  const std::size_t at = m_rest.find(separator);
  std::string_view out = m_rest.substr(0, at);
  // "a\nb" gives "a" and leaves "b". With no separator, npos + 1 would wrap to 0 and remove
  // nothing, so a caller looping until empty() would never end.
  m_rest.remove_prefix(at == std::string_view::npos ? m_rest.size() : at + 1);
  return out;
}

const fs::path& ScratchFolder() {
  static const fs::path folder = [] {
    fs::path p = fs::temp_directory_path() / ("velko-fuzz-" + std::to_string(::getpid()));
    fs::create_directories(p);
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(ScratchFolder(), ec);
    });
    return p;
  }();
  return folder;
}

void ClearScratchFolder() {
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(ScratchFolder(), ec)) fs::remove_all(e.path(), ec);
}

fs::path WriteScratchFile(const fs::path& relative, std::string_view bytes) {
  const fs::path file = ScratchFolder() / relative;
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return file;
}

}  // namespace velko::fuzz
