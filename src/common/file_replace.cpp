#include "common/file_replace.h"

#include <unistd.h>

#include <fstream>
#include <string>

namespace velko {

namespace fs = std::filesystem;

bool ReplaceFileContents(const fs::path& file, std::string_view bytes) {
  // Named after the process, so that two copies never share one temporary.
  fs::path temporary = file;
  temporary += "." + std::to_string(::getpid()) + ".tmp";
  std::error_code ec;
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
      fs::remove(temporary, ec);
      return false;
    }
  }
  fs::rename(temporary, file, ec);
  if (ec) {
    fs::remove(temporary, ec);
    return false;
  }
  return true;
}

}  // namespace velko
