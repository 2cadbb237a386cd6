#include "common/gbk.h"

#include <algorithm>
#include <cstring>

namespace velko::gbktext {

namespace {
inline unsigned char byteAt(std::string_view t, std::size_t i) { return static_cast<unsigned char>(t[i]); }
inline char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
inline char upperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// A position at or before `pos` where a character is sure to begin: the start,
// or just after a byte that can never be a second byte (that byte is a
// character of its own, whatever came before it). Walking on from there finds
// the same boundaries as walking from the start, so a search that starts
// late, or one of many along a text, does not walk the whole text again.
std::size_t walkStart(std::string_view text, std::size_t pos) {
  std::size_t i = std::min(pos, text.size());
  while (i > 0 && isTrailByte(static_cast<unsigned char>(text[i - 1]))) --i;
  return i;
}

template <typename Eq>
std::size_t alignedFind(std::string_view text, std::string_view needle, std::size_t from, Eq eq) {
  if (needle.empty()) return from <= text.size() ? from : std::string_view::npos;
  std::size_t i = walkStart(text, from);
  while (i < from && i < text.size()) i += charLength(text, i);
  for (; i + needle.size() <= text.size(); i += charLength(text, i)) {
    bool match = true;
    for (std::size_t k = 0; k < needle.size(); ++k) {
      if (!eq(text[i + k], needle[k])) { match = false; break; }
    }
    if (match) return i;
  }
  return std::string_view::npos;
}

template <typename Fold>
std::string foldAscii(std::string_view text, Fold fold) {
  std::string out(text);
  for (std::size_t i = 0; i < out.size();) {
    std::size_t n = charLength(out, i);
    if (n == 1) out[i] = fold(out[i]);
    i += n;
  }
  return out;
}
}  // namespace

std::size_t charLength(std::string_view text, std::size_t pos) {
  if (pos >= text.size()) return 0;
  if (isLeadByte(byteAt(text, pos)) && pos + 1 < text.size() && isTrailByte(byteAt(text, pos + 1))) return 2;
  return 1;
}

bool isCharBoundary(std::string_view text, std::size_t pos) {
  if (pos >= text.size()) return pos == text.size() || pos > text.size();
  std::size_t i = walkStart(text, pos);
  while (i < pos) i += charLength(text, i);
  return i == pos;
}

std::size_t cutPoint(std::string_view text, std::size_t maxBytes) {
  if (text.size() <= maxBytes) return text.size();
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t n = charLength(text, i);
    if (i + n > maxBytes) break;
    i += n;
  }
  return i;
}

std::string truncate(std::string_view text, std::size_t maxBytes) {
  return std::string(text.substr(0, cutPoint(text, maxBytes)));
}

std::size_t charCount(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); i += charLength(text, i)) ++count;
  return count;
}

std::size_t byteOffsetOfChar(std::string_view text, std::size_t charIndex) {
  std::size_t i = 0;
  for (std::size_t c = 0; c < charIndex && i < text.size(); ++c) i += charLength(text, i);
  return i;
}

std::size_t find(std::string_view text, std::string_view needle, std::size_t from) {
  return alignedFind(text, needle, from, [](char a, char b) { return a == b; });
}

// One walk over the characters: a text of many matches (a server's "$$" line
// breaks by the hundred thousand) costs no more than one without.
std::string replaceAll(std::string_view text, std::string_view from, std::string_view to) {
  if (from.empty()) return std::string(text);
  std::string out;
  out.reserve(text.size());
  std::size_t start = 0;  // the first byte not yet copied
  for (std::size_t i = 0; i + from.size() <= text.size(); i += charLength(text, i)) {
    if (i >= start && text.compare(i, from.size(), from) == 0) {
      out.append(text.substr(start, i - start));
      out.append(to);
      start = i + from.size();
    }
  }
  out.append(text.substr(start));
  return out;
}

std::size_t findChar(std::string_view text, char c, std::size_t from) {
  return gbktext::find(text, std::string_view(&c, 1), from);
}

std::size_t rfind(std::string_view text, std::string_view needle) {
  if (needle.empty()) return text.size();
  std::size_t last = std::string_view::npos;
  for (std::size_t i = 0; i + needle.size() <= text.size(); i += charLength(text, i)) {
    if (text.compare(i, needle.size(), needle) == 0) last = i;
  }
  return last;
}

bool contains(std::string_view text, std::string_view needle) {
  return gbktext::find(text, needle) != std::string_view::npos;
}

std::size_t findNoCase(std::string_view text, std::string_view needle, std::size_t from) {
  // The needle's own second bytes must compare exactly too; fold only its single-byte characters.
  std::string n = toLowerAscii(needle);
  std::string t = toLowerAscii(text);
  return gbktext::find(t, n, from);
}

std::string toLowerAscii(std::string_view text) { return foldAscii(text, lowerAscii); }
std::string toUpperAscii(std::string_view text) { return foldAscii(text, upperAscii); }

// Without a copy of either: the INI reader compares every key of a file this way.
bool equalsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size();) {
    const std::size_t n = charLength(a, i);
    if (n != charLength(b, i)) return false;
    if (n == 1 ? lowerAscii(a[i]) != lowerAscii(b[i]) : a.substr(i, n) != b.substr(i, n)) return false;
    i += n;
  }
  return true;
}

bool copyToField(char* field, std::size_t width, std::string_view text) {
  if (width == 0) return text.empty();
  std::size_t n = cutPoint(text, width - 1);
  std::memset(field, 0, width);
  std::memcpy(field, text.data(), n);
  return n == text.size();
}

std::string fieldText(const char* field, std::size_t width) {
  const void* nul = std::memchr(field, 0, width);
  std::size_t n = nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - field) : width;
  return std::string(field, n);
}

}  // namespace velko::gbktext
