#include "automation/script/script_source.h"

#include <cstdint>

#include "common/text_codec.h"

namespace velko::script {

namespace {

void appendUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | cp >> 6);
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | cp >> 12);
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | cp >> 18);
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// A lone surrogate or an odd last byte becomes U+FFFD, which GBK shows as "?".
std::string utf16ToUtf8(std::string_view bytes, bool bigEndian) {
  std::string out;
  out.reserve(bytes.size());
  auto unit = [&](std::size_t i) -> std::uint32_t {
    auto hi = static_cast<unsigned char>(bytes[bigEndian ? i : i + 1]);
    auto lo = static_cast<unsigned char>(bytes[bigEndian ? i + 1 : i]);
    return static_cast<std::uint32_t>(hi) << 8 | lo;
  };
  std::size_t i = 0;
  for (; i + 1 < bytes.size(); i += 2) {
    std::uint32_t u = unit(i);
    if (u >= 0xD800 && u <= 0xDBFF && i + 3 < bytes.size()) {
      std::uint32_t low = unit(i + 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
        i += 2;
        continue;
      }
    }
    appendUtf8(out, (u >= 0xD800 && u <= 0xDFFF) ? 0xFFFD : u);
  }
  if (i < bytes.size()) appendUtf8(out, 0xFFFD);
  return out;
}

// Chinese in UTF-8 takes three bytes a character. Two-byte sequences alone
// are always well-formed GBK as well (a lead C2-DF and a continuation 80-BF
// are a GBK pair: "目录" is C4 BF C2 BC), and GBK is what the client writes,
// so such a text stays GBK.
bool hasLongUtf8Sequence(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0xE0) return true;
  return false;
}

bool readsAsUtf8(std::string_view bytes) { return hasLongUtf8Sequence(bytes) && IsValidUtf8(bytes); }

}  // namespace

std::string scriptSourceAsGbk(std::string_view bytes) {
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xFE)
    return utf8ToGbk(utf16ToUtf8(bytes.substr(2), false));
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFE && static_cast<unsigned char>(bytes[1]) == 0xFF)
    return utf8ToGbk(utf16ToUtf8(bytes.substr(2), true));
  if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") return utf8ToGbk(bytes.substr(3));
  if (readsAsUtf8(bytes)) return utf8ToGbk(bytes);
  return std::string(bytes);
}

}  // namespace velko::script
