#include "protocol/notice_layout.h"

#include <algorithm>
#include <string>

#include "common/gbk.h"

namespace velko {

NoticeLayout MeasureNotice(std::string_view text) {
  NoticeLayout layout;
  std::size_t lineBreak = gbktext::find(text, "\r\n");
  std::size_t widest = lineBreak == std::string::npos ? text.size() : lineBreak;
  if (lineBreak != std::string::npos) {
    layout.lines = 1;
    // A later line is measured from its CR LF, so it counts two bytes more
    // than it shows; the window has always been that much wider for it.
    while (lineBreak != std::string::npos && layout.lines < NoticeLayout::kMaxLines) {
      ++layout.lines;
      const std::size_t next = gbktext::find(text, "\r\n", lineBreak + 2);
      widest = std::max(widest, (next == std::string::npos ? text.size() : next) - lineBreak);
      lineBreak = next;
    }
  }
  layout.widthUnit = std::max(static_cast<int>(widest) + 4, 8);
  return layout;
}

}  // namespace velko
