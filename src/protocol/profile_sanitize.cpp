/*
 * Copies a value character by character in GBK, swapping the single-byte characters that have a
 * meaning in the profile text.
 */
#include "protocol/profile_sanitize.h"

#include "common/gbk.h"
#include "common/text_codec.h"

namespace velko {

std::string SanitizeProfileValue(std::string_view value) {
  std::string out;
  // Only a first guess at the size: each replacement takes two bytes in GBK, so "a;b" grows from
  // three bytes to four.
  out.reserve(value.size());
  for (std::size_t i = 0; i < value.size();) {
    const std::size_t n = gbktext::charLength(value, i);
    if (n == 1) {
      switch (value[i]) {
        case '\'':
          out += gbk(u8"‘");
          break;
        case '"':
          out += gbk(u8"＂");
          break;
        case ';':
          out += gbk(u8"；");
          break;
        case '=':
          out += gbk(u8"＝");
          break;
        default:
          out += value[i];
          break;
      }
    } else {
      out.append(value.substr(i, n));
    }
    i += n;
  }
  return out;
}

}  // namespace velko
