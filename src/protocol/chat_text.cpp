#include "protocol/chat_text.h"

#include "common/gbk.h"
#include "common/text_codec.h"

namespace velko {

std::string ReplaceAligned(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  out.reserve(text.size());
  std::size_t start = 0;
  for (std::size_t at = gbktext::find(text, from); at != std::string_view::npos;
       at = gbktext::find(text, from, start)) {
    out.append(text.substr(start, at - start));
    out.append(to);
    start = at + from.size();
  }
  out.append(text.substr(start));
  return out;
}

std::string SanitizeChatText(std::string_view text) {
  const std::string marked = ReplaceAligned(text, "\r\n", "$$");
  std::string out;
  out.reserve(marked.size() + 8);
  for (std::size_t i = 0; i < marked.size();) {
    const std::size_t n = gbktext::charLength(marked, i);
    const char c = marked[i];
    if (n == 2) {
      out.append(marked, i, 2);
    } else if (c == ';') {
      out += gbk(u8"；");
    } else if (c == '=') {
      out += gbk(u8"＝");
    } else if (c != '\r' && c != '\n' && c != 0x01 && c != 0x02 && c != 0x08 && c != 0x7F) {
      out += c;
    }
    i += n;
  }
  return out;
}

std::string ChatMarksToLineBreaks(std::string_view text) { return ReplaceAligned(text, "$$", "\r\n"); }

}  // namespace velko
