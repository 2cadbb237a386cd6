/*
 * Finds the word under a column by first choosing one kind of span for the whole line, then
 * testing whether the column lies in it. FindWordAt looks only at the first span of that kind,
 * built by pairSpan or addressSpan. IconNumberOfLine works separately and reads the number that
 * follows the icon marker.
 */
#include "terminal/word_finder.h"

#include "common/gbk.h"
#include "common/text_codec.h"

namespace velko {

namespace {

constexpr auto npos = std::string_view::npos;

struct Span {
  std::size_t start = npos;
  std::size_t end = npos;  // the closing byte, or the last byte of an address
  std::size_t wordEnd = npos;
};

Span addressSpan(std::string_view line) {
  Span s;
  s.start = gbktext::find(line, "http://");
  if (s.start == npos) return s;
  std::size_t space = gbktext::findChar(line, ' ', s.start);
  s.end = space != npos ? space : line.size() - 1;
  s.wordEnd = space != npos ? space : line.size();
  return s;
}

Span pairSpan(std::string_view line, char open, char close) {
  Span s;
  s.start = gbktext::findChar(line, open);
  if (s.start == npos) return s;
  // Without a closing byte the end stays npos, and FindWordAt then returns no word.
  s.end = gbktext::findChar(line, close, s.start + 1);
  s.wordEnd = s.end;
  return s;
}

}  // namespace

HoverWord FindWordAt(std::string_view line, int col) {
  HoverWord none;
  if (col < 0) return none;
  WordKind kind = WordKind::None;
  Span span;
  // The order decides: a line with "[" is never searched for an address or parentheses.
  if (gbktext::findChar(line, '[') != npos) {
    if (gbktext::contains(line, kIconMarker)) return HoverWord{WordKind::Icon, {}};
    kind = WordKind::Bracket;
    span = pairSpan(line, '[', ']');
  } else if (gbktext::contains(line, "http://")) {
    kind = WordKind::Address;
    span = addressSpan(line);
  } else if (gbktext::findChar(line, '(') != npos) {
    kind = WordKind::Paren;
    span = pairSpan(line, '(', ')');
  } else {
    return none;
  }
  const auto c = static_cast<std::size_t>(col);
  // The brackets themselves count: in "a [bob]" columns 2 to 6 all give "bob".
  if (span.end == npos || c < span.start || c > span.end) return none;
  std::size_t from = kind == WordKind::Address ? span.start : span.start + 1;
  std::string_view word = line.substr(from, span.wordEnd - from);
  if (word.empty() || gbktext::findChar(word, ',') != npos || gbktext::contains(word, gbk(u8"，"))) return none;
  return HoverWord{kind, gbktext::toLowerAscii(word)};
}

std::optional<int> IconNumberOfLine(std::string_view line) {
  if (line.size() <= 10) return std::nullopt;
  std::size_t marker = gbktext::find(line, kIconMarker);
  if (marker == npos) return std::nullopt;
  std::size_t close = gbktext::findChar(line, ']');
  if (close != marker + 8) return std::nullopt;
  int n = 0;
  for (std::size_t i = marker + 3; i < marker + 8; ++i) {
    char ch = line[i];
    // Stops at the first non-digit, so "12abc" gives 12 and no leading digit gives 0. Five digits
    // cannot overflow an int.
    if (ch < '0' || ch > '9') break;
    n = n * 10 + (ch - '0');
  }
  return n;
}

}  // namespace velko
