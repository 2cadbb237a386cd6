#include "terminal/control_sequences.h"

#include "common/gbk.h"

namespace velko {

namespace {

constexpr unsigned char kEsc = 0x1B;

inline unsigned char at(std::string_view s, std::size_t i) { return static_cast<unsigned char>(s[i]); }
inline bool isIntermediate(unsigned char c) { return c >= 0x20 && c <= 0x2F; }
inline bool isVisibleOrSpace(unsigned char c) { return c >= 0x20 && c != 0x7F; }
// "?", "<", "=", ">" and the other punctuation that may open the parameters.
inline bool isParameterMarker(unsigned char c) {
  return (c >= 0x3A && c <= 0x3F && c != ';') || c == '!' || c == '"' || c == '\'';
}

// Length of the control sequence starting at i; 0 when none starts there.
std::size_t sequenceLength(std::string_view s, std::size_t i) {
  const unsigned char b = at(s, i);
  switch (b) {
    case 0x07: case 0x08: case 0x09: case 0x0B: case 0x0C: case 0x0E: case 0x0F:
      return 1;
    default:
      break;
  }
  if (b != kEsc) return 0;
  const std::size_t n = s.size();
  std::size_t p = i + 1;
  if (p >= n) return 1;
  if (at(s, p) == '[') {
    ++p;
    if (p >= n) return p - i;
    unsigned char c = at(s, p);
    if (c == 0x40 || (c >= 0x5B && c <= 0x60) || (c >= 0x7B && c <= 0x7E)) return 3;
    for (int k = 0; k < 2 && p < n && isParameterMarker(at(s, p)); ++k) ++p;
    while (p < n) {
      c = at(s, p);
      if (isIntermediate(c) || c == ';' || (c >= '0' && c <= '9') || c < 0x20) {
        ++p;
      } else {
        break;
      }
    }
    if (p < n) ++p;  // the final byte
    return p - i;
  }
  if (at(s, p) == ']') {
    ++p;
    while (p < n && at(s, p) >= '0' && at(s, p) <= '9') ++p;
    if (p < n) ++p;  // the byte after the digits, whatever it is
    while (p < n && isVisibleOrSpace(at(s, p))) ++p;
    if (p < n) ++p;  // the byte that ends it
    return p - i;
  }
  while (p < n && isIntermediate(at(s, p))) ++p;
  if (p < n) ++p;
  return p - i;
}

}  // namespace

std::string StripControlSequences(std::string_view line) {
  std::string out;
  out.reserve(line.size());
  for (std::size_t i = 0; i < line.size();) {
    std::size_t len = sequenceLength(line, i);
    if (len == 0) {
      out += line[i++];
    } else {
      i += len;
    }
  }
  return out;
}

}  // namespace velko
