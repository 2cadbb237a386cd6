/*
 * Searches and edits text byte by byte, turning to the character-aligned search of gbktext only
 * where a byte could be the second half of a character.
 */
#include "net/session_text.h"

#include "common/gbk.h"

namespace velko::sessiontext {

std::size_t findByte(std::string_view text, char c, std::size_t from) {
  if (!gbktext::isTrailByte(static_cast<unsigned char>(c))) return text.find(c, from);
  return gbktext::findChar(text, c, from);
}

bool containsChars(std::string_view text, std::string_view needle) {
  if (text.find(needle) == std::string_view::npos) return false;
  return gbktext::contains(text, needle);
}

void removeAll(std::string& text, std::string_view needle) {
  std::size_t at = text.find(needle);
  if (at == std::string::npos) return;
  // Compacts in place: out never passes in, so unread bytes stay intact. Removing ESC[K from
  // aESC[Kb copies b from index 4 to 1.
  std::size_t out = at;
  std::size_t in = at;
  while (in < text.size()) {
    if (text.compare(in, needle.size(), needle) == 0) {
      in += needle.size();
      continue;
    }
    text[out++] = text[in++];
  }
  text.resize(out);
}

void replaceAll(std::string& text, std::string_view needle, std::string_view replacement) {
  std::size_t at = text.find(needle);
  if (at == std::string::npos) return;
  std::string result;
  result.reserve(text.size() + replacement.size());
  std::size_t from = 0;
  // The search runs on the original text, so a replacement that contains needle is not replaced
  // again.
  for (; at != std::string::npos; at = text.find(needle, from)) {
    result.append(text, from, at - from);
    result.append(replacement);
    from = at + needle.size();
  }
  result.append(text, from);
  text.swap(result);
}

}  // namespace velko::sessiontext
