/*
 * Writes the ring's lines out oldest first, as one string or through an AtomicFileWriter; both
 * loops pick and filter lines alike.
 */
#include "terminal/contents_file.h"

#include "common/atomic_file_writer.h"
#include "terminal/control_sequences.h"
#include "terminal/line_buffer.h"

namespace velko {

std::string BuildContentsText(const LineBuffer& buffer, ContentsFormat format) {
  std::string out;
  const int n = buffer.lineCount();
  for (int k = 1; k <= n; ++k) {
    // At k = n the index wraps to the head itself, so the line being received comes last: 1000
    // rows with head 5 give 6 ... 999, then 0 ... 5.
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
  // Line by line into the writer's buffer: a full ring is never copied whole.
  AtomicFileWriter file(path);
  const int n = buffer.lineCount();
  for (int k = 1; k <= n; ++k) {
    const std::string_view line = buffer.line(buffer.head() + k);
    if (line.empty()) continue;
    const bool written = format == ContentsFormat::Ansi ? file.write(line) : file.write(StripAnsi(line));
    if (!written) return false;
  }
  return file.commit();
}

}  // namespace velko
