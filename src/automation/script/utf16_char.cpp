/*
 * Converts between a GBK character and its 16-bit code by way of UTF-8, whose bits are unpacked
 * and packed by hand.
 */
#include "automation/script/utf16_char.h"

#include "common/gbk.h"
#include "common/text_codec.h"

namespace velko::script {

std::uint32_t utf16CodeOf(std::string_view text) {
  std::string u = gbkToUtf8(std::string(text.substr(0, gbktext::charLength(text, 0))));
  if (u.empty()) return 0;
  auto byte = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(u[i])); };
  std::uint32_t b0 = byte(0);
  // For U+4E2D the bytes are E4 B8 AD: 4 << 12, 38 << 6 and 2D (hex) add up to 4E2D.
  if (b0 >= 0xE0 && u.size() >= 3) return (b0 & 0x0F) << 12 | (byte(1) & 0x3F) << 6 | (byte(2) & 0x3F);
  if (b0 >= 0xC0 && u.size() >= 2) return (b0 & 0x1F) << 6 | (byte(1) & 0x3F);
  return b0;
}

std::string gbkOfUtf16(std::uint32_t code) {
  // Higher bits are dropped, so a negative code widened to 32 bits, such as FFFF8000, still means
  // 8000.
  std::uint32_t cp = code & 0xFFFF;
  std::string u;
  if (cp < 0x80) {
    u += static_cast<char>(cp);
  } else if (cp < 0x800) {
    u += static_cast<char>(0xC0 | cp >> 6);
    u += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    u += static_cast<char>(0xE0 | cp >> 12);
    u += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    u += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return utf8ToGbk(u);
}

}  // namespace velko::script
