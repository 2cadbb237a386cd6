#include "common/ansi_strip.h"

#include "common/gbk.h"

namespace velko {

void StripAnsi(std::string_view line, std::string& out) {
  out.clear();
  // Walked character by character: the "m" that ends a sequence is never the
  // second byte of a GBK character that a broken sequence runs into.
  for (std::size_t i = 0; i < line.size();) {
    if (line[i] == '\x1b' && i + 1 < line.size() && line[i + 1] == '[') {
      std::size_t m = i + 2;
      while (m < line.size() && line[m] != 'm') m += gbktext::charLength(line, m);
      if (m >= line.size()) {
        out.assign(line);
        return;
      }
      i = m + 1;
      continue;
    }
    std::size_t len = gbktext::charLength(line, i);
    out.append(line.substr(i, len));
    i += len;
  }
}

std::string StripAnsi(std::string_view line) {
  std::string out;
  out.reserve(line.size());
  StripAnsi(line, out);
  return out;
}

}  // namespace velko
