#include "terminal/contents_file.h"

#include <fstream>

#include "terminal/control_sequences.h"
#include "terminal/line_buffer.h"

namespace velko {

std::string BuildContentsText(const LineBuffer& buffer, ContentsFormat format) {
  std::string out;
  const int n = buffer.lineCount();
  for (int k = 1; k <= n; ++k) {
    const std::string_view line = buffer.line(buffer.head() + k);
    if (line.empty()) continue;
    if (format == ContentsFormat::Ansi) {
      out += line;
    } else {
      out += StripAnsi(line);
    }
  }
  return out;
}

bool SaveContents(const LineBuffer& buffer, const std::filesystem::path& path, ContentsFormat format) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) return false;
  const std::string text = BuildContentsText(buffer, format);
  file.write(text.data(), static_cast<std::streamsize>(text.size()));
  return static_cast<bool>(file);
}

}  // namespace velko
