/*
 * Compiles comma-separated wildcard lists into flat arrays and tests subjects against them. add()
 * cuts a list into pieces and segments, and a list names its pieces, and a piece its middle
 * segments, by first index and count, so the three vectors must be cleared together and ids from
 * before a clear() no longer hold. matches() tries the pieces in order, pieceMatches() fixes head
 * and tail first, and find() places the middles between them.
 */
#include "automation/trigger_wildcards.h"

#include <cstring>

#include "common/gbk.h"

namespace velko {

namespace {

bool isLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

template <class T>
std::size_t bytesOf(const std::vector<T>& v) {
  return v.capacity() * sizeof(T);
}

}  // namespace

void TriggerWildcards::clear() {
  m_lists.clear();
  m_pieces.clear();
  m_middles.clear();
}

TriggerWildcards::Segment TriggerWildcards::segment(std::string_view text) {
  // A byte that is neither '?' nor a letter must be the same byte in the
  // subject (a letter may be either case). Of those, a second byte or an
  // ASCII sign is rarer in game text than a first byte, which the common
  // characters share.
  std::int32_t leap = -1;
  // The rank of the byte chosen so far: 0 none, 2 a second byte, 3 a single byte that is no
  // letter. Only a higher rank replaces it, so the first of the best kind stays. A two-byte
  // character followed by '!' gives offset 1, then 2.
  int best = 0;
  for (std::size_t k = 0; k < text.size(); ++k) {
    const auto p = static_cast<unsigned char>(text[k]);
    const bool pair = k + 1 < text.size() && gbktext::isLeadByte(p) &&
                      gbktext::isTrailByte(static_cast<unsigned char>(text[k + 1]));
    if (pair) {
      if (best < 2) best = 2, leap = static_cast<std::int32_t>(k + 1);
      // The second byte is stepped over because in GBK it can have the value of an ASCII letter or
      // sign and would be judged as one.
      ++k;
      continue;
    }
    if (p == '?' || isLetter(p)) continue;
    if (best < 3) best = 3, leap = static_cast<std::int32_t>(k);
  }
  return Segment{text.data(), static_cast<std::uint32_t>(text.size()), leap};
}

std::uint32_t TriggerWildcards::add(std::string_view list) {
  const List entry{static_cast<std::uint32_t>(m_pieces.size()), 0};
  m_lists.push_back(entry);
  List& added = m_lists.back();
  // A GBK second byte is 0x40 or more, above ',', '*' and '?', so these byte searches cannot cut a
  // character. The last piece sets `from` to size + 1, which ends the loop; "a,,b" gives two
  // pieces, as empty ones are skipped.
  for (std::size_t from = 0; from <= list.size();) {
    std::size_t comma = list.find(',', from);
    if (comma == std::string_view::npos) comma = list.size();
    const std::string_view pattern = list.substr(from, comma - from);
    from = comma + 1;
    if (pattern.empty()) continue;
    Piece piece{};
    const std::size_t firstStar = pattern.find('*');
    piece.star = firstStar != std::string_view::npos;
    piece.firstMiddle = static_cast<std::uint32_t>(m_middles.size());
    if (!piece.star) {
      piece.head = segment(pattern);
    } else {
      const std::size_t lastStar = pattern.rfind('*');
      piece.head = segment(pattern.substr(0, firstStar));
      piece.tail = segment(pattern.substr(lastStar + 1));
      // Runs of stars count as one: "ab*cd**ef*g" has head "ab", tail "g" and middles "cd" and
      // "ef". A star is still ahead at each find, since k is below lastStar.
      for (std::size_t k = firstStar; k < lastStar;) {
        while (k < lastStar && pattern[k] == '*') ++k;
        if (k >= lastStar) break;
        const std::size_t end = pattern.find('*', k);
        m_middles.push_back(segment(pattern.substr(k, end - k)));
        k = end;
      }
    }
    piece.middleCount = static_cast<std::uint32_t>(m_middles.size()) - piece.firstMiddle;
    m_pieces.push_back(piece);
    ++added.pieceCount;
  }
  return static_cast<std::uint32_t>(m_lists.size() - 1);
}

std::size_t TriggerWildcards::find(const GbkSubject& s, std::size_t from, std::size_t limit, const Segment& seg) {
  const std::string_view text(seg.text, seg.length);
  // `limit` is the end the segment may not pass; without this test the subtraction below would
  // wrap.
  if (limit < seg.length) return std::string_view::npos;
  const std::size_t last = limit - seg.length;  // the last place it may start
  if (seg.leap < 0) {
    for (std::size_t i = from; i <= last; ++i) {
      if (SegmentMatchesAt(s, i, text)) return i;
    }
    return std::string_view::npos;
  }
  const auto leap = static_cast<std::size_t>(seg.leap);
  const char byte = seg.text[leap];
  for (std::size_t i = from; i <= last; ++i) {
    // The count covers the leap byte of each start from i to last: with i 2, last 5 and leap 1 it
    // scans bytes 3 to 6. A hit is turned back into a start, and after a failed match the loop
    // goes on one byte later.
    const void* at = std::memchr(s.text.data() + i + leap, byte, last - i + 1);
    if (at == nullptr) break;
    i = static_cast<std::size_t>(static_cast<const char*>(at) - s.text.data()) - leap;
    if (SegmentMatchesAt(s, i, text)) return i;
  }
  return std::string_view::npos;
}

bool TriggerWildcards::pieceMatches(const Piece& p, const GbkSubject& s) const {
  const std::size_t n = s.text.size();
  const std::string_view head(p.head.text, p.head.length);
  if (!p.star) return head.size() == n && SegmentMatchesAt(s, 0, head);
  const std::string_view tail(p.tail.text, p.tail.length);
  // Head and tail may not share bytes: "ab*ba" needs four, so "aba" fails. It also keeps tailAt
  // from wrapping.
  if (head.size() + tail.size() > n) return false;
  if (!SegmentMatchesAt(s, 0, head)) return false;
  const std::size_t tailAt = n - tail.size();
  if (!SegmentMatchesAt(s, tailAt, tail)) return false;
  // The middle segments, each at its leftmost place between the head and the tail.
  std::size_t pos = head.size();
  // The leftmost place leaves later segments the most room, so a failed search settles the piece
  // without trying other places.
  for (std::uint32_t k = 0; k < p.middleCount; ++k) {
    const Segment& seg = m_middles[p.firstMiddle + k];
    const std::size_t at = find(s, pos, tailAt, seg);
    if (at == std::string_view::npos) return false;
    pos = at + seg.length;
  }
  return true;
}

bool TriggerWildcards::matches(std::uint32_t id, const GbkSubject& subject) const {
  const List& list = m_lists[id];
  for (std::uint32_t k = 0; k < list.pieceCount; ++k) {
    if (pieceMatches(m_pieces[list.firstPiece + k], subject)) return true;
  }
  return false;
}

std::size_t TriggerWildcards::memoryBytes() const { return bytesOf(m_lists) + bytesOf(m_pieces) + bytesOf(m_middles); }

}  // namespace velko
