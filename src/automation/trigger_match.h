#pragma once
// The text tests of the triggers: ANSI stripping, the plain search and the
// wildcard lists. GBK-aware: a literal of a trigger's text only matches where
// a character of the line begins, so a trigger never fires on the second byte
// of one character and the first of the next, and ASCII case folding never
// touches a second byte. '?' still matches exactly one byte.

#include "common/ansi_strip.h"  // StripAnsi
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velko {


// A text with the marks of where its characters begin: starts[i] != 0 when
// byte i begins a character; starts has text.size() + 1 entries (the end counts).
struct GbkSubject {
  std::string_view text;
  const std::uint8_t* starts = nullptr;
};

// Fills `starts` for `text` (reusing its capacity).
void MarkCharStarts(std::string_view text, std::vector<std::uint8_t>& starts);

// A text whose character starts are marked when first asked for, so a line
// that nothing could match never pays for them.
class MarkedText {
 public:
  void reset(std::string_view text) {
    m_text = text;
    m_marked = false;
  }
  std::string_view text() const { return m_text; }
  const std::uint8_t* starts();
  GbkSubject subject() { return {m_text, starts()}; }
  // Room for the marks (text().size() + 1 of them) for a caller that walks
  // the characters anyway and writes them all; null when they are marked.
  std::uint8_t* startsToMark();

 private:
  std::string_view m_text;
  std::vector<std::uint8_t> m_starts;
  bool m_marked = false;
};

// The first occurrence of `needle` that begins and ends on character
// boundaries, case-sensitive; npos when there is none.
std::size_t FindAligned(const GbkSubject& subject, std::string_view needle);

// The star-free piece `seg` of a glob ('?' one byte, ASCII letters without
// regard to case, each literal character on a character start) against the
// subject at `at`, which must leave room for the whole of it.
bool SegmentMatchesAt(const GbkSubject& subject, std::size_t at, std::string_view seg);

// An anchored glob: '*' any run of bytes, '?' one byte, ASCII letters without
// regard to case, the whole subject consumed.
bool MatchWildcard(const GbkSubject& subject, std::string_view pattern);
// Any of the ','-separated pieces matches (empty pieces are ignored).
bool MatchWildcardList(const GbkSubject& subject, std::string_view list);

// Conveniences that mark the subject themselves (they allocate; the matcher
// uses the forms above).
bool MatchWildcard(std::string_view subject, std::string_view pattern);
bool MatchWildcardList(std::string_view subject, std::string_view list);

// True when the text holds '*' or '?', which makes it a wildcard list.
bool IsWildcardText(std::string_view text);

}  // namespace velko
