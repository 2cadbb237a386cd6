/*
 * Translates message text between real line breaks and the "$$" mark, and replaces the characters
 * that would break a key=value; record.
 */
#include "protocol/chat_text.h"

#include "common/gbk.h"
#include "common/text_codec.h"

namespace velko {

std::string FoldLineBreaks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The CR LF pair is tested before the single characters; otherwise it would give two marks
    // instead of one.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      out += "$$";
      ++i;
    } else if (text[i] == '\r' || text[i] == '\n') {
      out += "$$";
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string SanitizeChatText(std::string_view text) {
  // Pairs are marked first, because the loop below drops any CR or LF that is still there.
  const std::string marked = gbktext::replaceAll(text, "\r\n", "$$");
  std::string out;
  out.reserve(marked.size() + 8);
  for (std::size_t i = 0; i < marked.size();) {
    const std::size_t n = gbktext::charLength(marked, i);
    const char c = marked[i];
    // Both bytes are copied untested, so a second byte is never mistaken for a separator or
    // control byte.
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

std::string ChatMarksToLineBreaks(std::string_view text) { return gbktext::replaceAll(text, "$$", "\r\n"); }

}  // namespace velko
