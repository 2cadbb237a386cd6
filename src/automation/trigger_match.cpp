#include "automation/trigger_match.h"

#include <array>

#include "common/gbk.h"

namespace velko {

namespace {

inline unsigned char byteAt(std::string_view t, std::size_t i) { return static_cast<unsigned char>(t[i]); }
inline unsigned char foldAscii(unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c; }

}  // namespace

bool SegmentMatchesAt(const GbkSubject& s, std::size_t at, std::string_view seg) {
  for (std::size_t k = 0; k < seg.size(); ++k) {
    const std::size_t i = at + k;
    const unsigned char p = byteAt(seg, k);
    if (p == '?') continue;
    // A literal character may only begin where a character of the subject begins.
    if (!s.starts[i]) return false;
    const unsigned char c = byteAt(s.text, i);
    // In a pattern a lead byte only pairs with a byte that can be a second
    // byte: '*', '?' and ',' (all below 0x40) stay wildcards and separators.
    if (k + 1 < seg.size() && gbktext::isLeadByte(p) && gbktext::isTrailByte(byteAt(seg, k + 1))) {
      if (c != p || byteAt(s.text, i + 1) != byteAt(seg, k + 1)) return false;
      ++k;
      continue;
    }
    if (foldAscii(c) != foldAscii(p)) return false;
  }
  return true;
}

namespace {


// Leftmost position in [from, limit - seg.size()] where seg matches; npos if none.
std::size_t findSegment(const GbkSubject& s, std::size_t from, std::size_t limit, std::string_view seg) {
  if (limit < seg.size()) return std::string_view::npos;
  const char first = seg.empty() ? '?' : seg[0];
  const bool jump = first != '?' && foldAscii(static_cast<unsigned char>(first)) == static_cast<unsigned char>(first) &&
                    !(first >= 'a' && first <= 'z');
  for (std::size_t i = from; i + seg.size() <= limit; ++i) {
    if (jump) {
      // A first byte that has no other case: let memchr find the candidates.
      i = s.text.find(first, i);
      if (i == std::string_view::npos || i + seg.size() > limit) break;
    }
    if (SegmentMatchesAt(s, i, seg)) return i;
  }
  return std::string_view::npos;
}

}  // namespace

void MarkCharStarts(std::string_view text, std::vector<std::uint8_t>& starts) {
  // On the path of every line: the pairing rule of gbktext::charLength
  // without a branch per character, from a table of what each byte can be.
  static const auto kinds = [] {
    std::array<std::uint8_t, 256> k{};
    for (int b = 0; b < 256; ++b) {
      k[b] = static_cast<std::uint8_t>((gbktext::isLeadByte(static_cast<unsigned char>(b)) ? 1 : 0) |
                                       (gbktext::isTrailByte(static_cast<unsigned char>(b)) ? 2 : 0));
    }
    return k;
  }();
  const std::size_t n = text.size();
  starts.resize(n + 1);
  std::uint8_t* out = starts.data();
  const auto* t = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t i = 0;
  while (i + 1 < n) {
    const std::size_t pair = (kinds[t[i]] & 1) & (kinds[t[i + 1]] >> 1);
    out[i] = 1;
    out[i + 1] = static_cast<std::uint8_t>(1 - pair);  // rewritten by the next step when it starts one
    i += 1 + pair;
  }
  if (i < n) out[i] = 1;
  out[n] = 1;
}

const std::uint8_t* MarkedText::starts() {
  if (!m_marked) {
    MarkCharStarts(m_text, m_starts);
    m_marked = true;
  }
  return m_starts.data();
}

std::uint8_t* MarkedText::startsToMark() {
  if (m_marked) return nullptr;
  m_starts.resize(m_text.size() + 1);
  m_marked = true;
  return m_starts.data();
}

std::size_t FindAligned(const GbkSubject& s, std::string_view needle) {
  if (needle.empty()) return 0;
  for (std::size_t at = s.text.find(needle); at != std::string_view::npos; at = s.text.find(needle, at + 1)) {
    if (s.starts[at] && s.starts[at + needle.size()]) return at;
  }
  return std::string_view::npos;
}

bool IsWildcardText(std::string_view text) { return text.find_first_of("*?") != std::string_view::npos; }

bool MatchWildcard(const GbkSubject& s, std::string_view pattern) {
  const std::size_t firstStar = pattern.find('*');
  if (firstStar == std::string_view::npos) {
    return pattern.size() == s.text.size() && SegmentMatchesAt(s, 0, pattern);
  }
  const std::size_t lastStar = pattern.rfind('*');
  const std::string_view head = pattern.substr(0, firstStar);
  const std::string_view tail = pattern.substr(lastStar + 1);
  if (head.size() + tail.size() > s.text.size()) return false;
  if (!SegmentMatchesAt(s, 0, head)) return false;
  const std::size_t tailAt = s.text.size() - tail.size();
  if (!SegmentMatchesAt(s, tailAt, tail)) return false;

  // The middle segments, each at its leftmost place between the head and the tail.
  std::size_t pos = head.size();
  std::size_t k = firstStar;
  while (k < lastStar) {
    while (k < lastStar && pattern[k] == '*') ++k;
    if (k >= lastStar) break;
    std::size_t end = pattern.find('*', k);
    std::string_view seg = pattern.substr(k, end - k);
    std::size_t at = findSegment(s, pos, tailAt, seg);
    if (at == std::string_view::npos) return false;
    pos = at + seg.size();
    k = end;
  }
  return true;
}

bool MatchWildcardList(const GbkSubject& s, std::string_view list) {
  std::size_t from = 0;
  while (from <= list.size()) {
    std::size_t comma = list.find(',', from);
    if (comma == std::string_view::npos) comma = list.size();
    std::string_view piece = list.substr(from, comma - from);
    if (!piece.empty() && MatchWildcard(s, piece)) return true;
    from = comma + 1;
  }
  return false;
}

bool MatchWildcard(std::string_view subject, std::string_view pattern) {
  std::vector<std::uint8_t> starts;
  MarkCharStarts(subject, starts);
  return MatchWildcard(GbkSubject{subject, starts.data()}, pattern);
}

bool MatchWildcardList(std::string_view subject, std::string_view list) {
  std::vector<std::uint8_t> starts;
  MarkCharStarts(subject, starts);
  return MatchWildcardList(GbkSubject{subject, starts.data()}, list);
}

}  // namespace velko
