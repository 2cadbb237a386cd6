#include "protocol/item_id.h"

#include "common/gbk.h"

namespace velko {

std::string ExtractItemId(std::string_view text) {
  std::size_t open = std::string_view::npos;
  for (char bracket : {'<', '(', '['}) {
    open = gbktext::findChar(text, bracket);
    if (open != std::string_view::npos) break;
  }
  if (open == std::string_view::npos) return std::string(text);
  std::string_view inside = text.substr(open + 1);
  // The last character is the closing bracket. An entry cut short ends in
  // some other character instead, which goes as a whole, so the id never
  // keeps half of a double-byte character.
  std::size_t end = 0;
  while (end < inside.size()) {
    const std::size_t next = end + gbktext::charLength(inside, end);
    if (next >= inside.size()) break;
    end = next;
  }
  return std::string(inside.substr(0, end));
}

}  // namespace velko
