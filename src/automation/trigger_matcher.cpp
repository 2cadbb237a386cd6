#include "automation/trigger_matcher.h"

#include <cstring>
#include <optional>

#include "automation/trigger_table.h"
#include "common/gbk.h"
#include "commands/alias_source.h"
#include "platform/roles/command_queue.h"

namespace velko {

namespace {
enum Flag : std::uint8_t {
  kLive = 1,  // enabled and with a text
  kLineStart = 2,
  kSideWindow = 4,
  kLocation = 8,
  kColour = 16,
  kWildcard = 32,
  kExact = 64,  // its key being found is its full test passing (but for the source)
};

constexpr std::uint32_t kNotResolved = 0xFFFFFFFFu;

// A plain text found at byte offset 0 to 4 still counts as found at the line
// start: servers put a prompt or a few blanks before the words.
constexpr std::size_t kLineStartSlack = 4;

// The literal a piece of a trigger's text is found by: a run of literal
// bytes that any text the piece matches holds, starting on a character start
// (a run begins after '*' or '?', which never pair with a lead byte). The
// longest run; for a colour trigger the longest tail of a run from an ESC
// (ESC always starts a character), so that every colour key begins with ESC
// and the raw line is walked only from its escapes. Empty when the piece is
// all wildcards.
std::string_view keyLiteral(std::string_view piece, bool colour) {
  std::string_view longest, fromEscape;
  for (std::size_t from = 0; from < piece.size();) {
    std::size_t end = piece.find_first_of("*?", from);
    if (end == std::string_view::npos) end = piece.size();
    const std::string_view run = piece.substr(from, end - from);
    if (run.size() > longest.size()) longest = run;
    const std::size_t esc = run.find('\x1b');
    if (esc != std::string_view::npos && run.size() - esc > fromEscape.size()) fromEscape = run.substr(esc);
    from = end + 1;
  }
  return colour && !fromEscape.empty() ? fromEscape : longest;
}

// A key whose finding by the automaton (on a character start, as whole
// characters, ASCII letters folded) is exactly what the full test asks of
// it: no ASCII letter, so folding changes nothing, and no lone lead byte at
// its end, so it ends where a character of the line ends.
bool findingIsExact(std::string_view key) {
  if (key.empty()) return false;
  bool pairedLast = false;  // whether the byte before is the second of a pair
  for (std::size_t i = 0; i < key.size(); ++i) {
    const auto c = static_cast<unsigned char>(key[i]);
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return false;
    const bool lead = !pairedLast && gbktext::isLeadByte(c);
    pairedLast = lead && i + 1 < key.size() && gbktext::isTrailByte(static_cast<unsigned char>(key[i + 1]));
    if (lead && !pairedLast && i + 1 == key.size()) return false;  // in the line it may pair
  }
  return true;
}

// StripAnsi's rule, run by runs: ESC is never a second byte, so the text
// between escapes is copied whole, and only the inside of a sequence is walked
// character by character (its closing "m" may not be a second byte). `first`
// is where the first ESC is. Every ESC of the line, also one inside a
// sequence, goes into `escapes`. False when a sequence is never closed: the
// text then stands as it is.
bool stripEscapes(std::string_view line, std::size_t first, std::string& out, std::vector<std::uint32_t>& escapes) {
  const std::size_t n = line.size();
  for (std::size_t i = 0; i < n;) {
    std::size_t at = first;
    if (i > 0) {
      const void* esc = std::memchr(line.data() + i, '\x1b', n - i);
      at = esc ? static_cast<std::size_t>(static_cast<const char*>(esc) - line.data()) : n;
    }
    out.append(line.data() + i, at - i);
    if (at == n) break;
    escapes.push_back(static_cast<std::uint32_t>(at));
    if (at + 1 < n && line[at + 1] == '[') {
      std::size_t m = at + 2;
      while (m < n && line[m] != 'm') {
        if (line[m] == '\x1b') escapes.push_back(static_cast<std::uint32_t>(m));
        const bool pair = m + 1 < n && gbktext::isLeadByte(static_cast<unsigned char>(line[m])) &&
                          gbktext::isTrailByte(static_cast<unsigned char>(line[m + 1]));
        m += pair ? 2 : 1;
      }
      if (m >= n) return false;
      i = m + 1;
    } else {
      out.push_back('\x1b');
      i = at + 1;
    }
  }
  return true;
}

bool admits(std::uint8_t flags, int source) {
  switch (source) {
    case kSourceMainLine: return true;
    case kSourceSideWindow: return (flags & kSideWindow) != 0;
    case kSourceLocation: return (flags & kLocation) != 0;
    default: return false;
  }
}
}  // namespace

TriggerMatcher::TriggerMatcher(const TriggerTable& table, const AliasSource& aliases, CommandQueue& queue)
    : m_table(table), m_aliases(aliases), m_queue(queue) {}

bool TriggerMatcher::addKeys(std::uint32_t row, const Compiled& c) {
  TriggerAutomaton& keys = (c.flags & kColour) ? m_colourKeys : m_plainKeys;
  const std::string_view text(c.text, c.length);
  if (!(c.flags & kWildcard)) {
    const std::string_view literal = keyLiteral(text, (c.flags & kColour) != 0);
    keys.AddKey(literal, row);
    return !(c.flags & kLineStart) && literal.size() == text.size() && findingIsExact(literal);
  }
  // A list fires when one of its pieces matches: every piece needs a literal.
  const bool colour = (c.flags & kColour) != 0;
  bool exact = !colour;
  bool any = false;
  for (int pass = 0; pass < 2; ++pass) {
    for (std::size_t from = 0; from <= text.size();) {
      std::size_t comma = text.find(',', from);
      if (comma == std::string_view::npos) comma = text.size();
      const std::string_view piece = text.substr(from, comma - from);
      from = comma + 1;
      if (piece.empty()) continue;
      if (pass == 0) {
        if (keyLiteral(piece, colour).empty()) {
          m_always.push_back(row);
          return false;
        }
        continue;
      }
      any = true;
      if (colour) {
        keys.AddKey(keyLiteral(piece, true), row);
        continue;
      }
      bool decides = false;
      addPieceKey(row, piece, decides);
      exact = exact && decides;
    }
  }
  return exact && any;
}

namespace {
enum Place : std::uint8_t { kAnywhere, kAtStart, kAtEnd, kWhole };

// The longest run of literal bytes in a star-free segment.
std::string_view longestRun(std::string_view segment) {
  std::string_view longest;
  for (std::size_t from = 0; from < segment.size();) {
    std::size_t end = segment.find('?', from);
    if (end == std::string_view::npos) end = segment.size();
    if (end - from > longest.size()) longest = segment.substr(from, end - from);
    from = end + 1;
  }
  return longest;
}
}  // namespace

bool TriggerMatcher::addPieceKey(std::uint32_t row, std::string_view piece, bool& decides) {
  // The segment to find the piece by: the head (it can only match at the
  // line's start), else the tail (only at the end), else the middle segment
  // with the longest literal.
  std::string_view segment, key;
  std::uint8_t place = kWhole;
  const std::size_t firstStar = piece.find('*');
  if (firstStar == std::string_view::npos) {
    segment = piece;
    key = longestRun(piece);
    decides = true;
  } else {
    const std::size_t lastStar = piece.rfind('*');
    const std::string_view head = piece.substr(0, firstStar);
    const std::string_view tail = piece.substr(lastStar + 1);
    int segments = (head.empty() ? 0 : 1) + (tail.empty() ? 0 : 1);
    if (!(key = longestRun(head)).empty()) {
      segment = head;
      place = kAtStart;
    } else if (!(key = longestRun(tail)).empty()) {
      segment = tail;
      place = kAtEnd;
    }
    for (std::size_t k = firstStar; k < lastStar;) {
      while (k < lastStar && piece[k] == '*') ++k;
      if (k >= lastStar) break;
      const std::size_t end = piece.find('*', k);
      const std::string_view middle = piece.substr(k, end - k);
      ++segments;
      const std::string_view run = longestRun(middle);
      if ((place == kWhole || place == kAnywhere) && run.size() > key.size()) {
        segment = middle;
        key = run;
        place = kAnywhere;
      }
      k = end;
    }
    decides = segments == 1;
  }
  if (key.empty()) return false;
  if (place == kAnywhere && key.size() == segment.size() && findingIsExact(key)) {
    m_plainKeys.AddKey(key, row);  // found is matched
    return true;
  }
  const auto keyEnd = static_cast<std::uint32_t>(key.data() - segment.data() + key.size());
  m_plainKeys.AddCheckedKey(key, static_cast<std::uint32_t>(m_checks.size()));
  m_checks.push_back({segment.data(), static_cast<std::uint32_t>(segment.size()), keyEnd, row, place});
  return true;
}

void TriggerMatcher::checkOccurrences() {
  std::vector<KeyOccurrence>& found = m_found.occurrences();
  if (found.empty()) return;
  const GbkSubject subject = m_plain.subject();
  const std::size_t n = subject.text.size();
  for (const KeyOccurrence& o : found) {
    const SegmentCheck& check = m_checks[o.check];
    if (o.end < check.keyEnd || m_found.has(check.row)) continue;
    const std::size_t at = o.end - check.keyEnd;
    if (at + check.length > n) continue;
    switch (check.place) {
      case kAtStart: if (at != 0) continue; break;
      case kAtEnd: if (at + check.length != n) continue; break;
      case kWhole: if (at != 0 || check.length != n) continue; break;
      default: break;
    }
    if (SegmentMatchesAt(subject, at, std::string_view(check.text, check.length))) m_found.add(check.row);
  }
  found.clear();
}

void TriggerMatcher::rebuild() {
  m_compiled.clear();
  m_always.clear();
  m_checks.clear();
  m_wildcards.clear();
  m_plainKeys.Clear();
  m_colourKeys.Clear();
  m_compiled.reserve(m_table.size());
  for (const TriggerRecord& r : m_table.records()) {
    std::string_view text = r.text();
    Compiled c{text.data(), static_cast<std::uint16_t>(text.size()), 0, 0};
    if (r.enabled && !text.empty()) c.flags |= kLive;
    if (r.lineStart) c.flags |= kLineStart;
    if (r.sideWindow) c.flags |= kSideWindow;
    if (r.location) c.flags |= kLocation;
    if (r.colour) c.flags |= kColour;
    if (IsWildcardText(text)) {
      c.flags |= kWildcard;
      c.wildcards = m_wildcards.add(text);
    }
    if ((c.flags & kLive) && addKeys(static_cast<std::uint32_t>(m_compiled.size()), c)) c.flags |= kExact;
    m_compiled.push_back(c);
  }
  m_plainKeys.Build();
  m_colourKeys.Build();
  m_found.resize(m_compiled.size());
  m_idle = m_plainKeys.empty() && m_colourKeys.empty() && m_always.empty();
  m_resolvedAt.assign(m_compiled.size(), kNotResolved);
  m_resolved.clear();
  m_generation = m_table.generation();
}

std::size_t TriggerMatcher::memoryBytes() {
  if (m_generation != m_table.generation()) rebuild();
  return m_plainKeys.memoryBytes() + m_colourKeys.memoryBytes() + m_compiled.capacity() * sizeof(Compiled) +
         m_always.capacity() * sizeof(std::uint32_t) + m_checks.capacity() * sizeof(SegmentCheck) +
         m_wildcards.memoryBytes() + m_resolvedAt.capacity() * sizeof(std::uint32_t) +
         m_resolved.capacity() * sizeof(Resolved);
}

bool TriggerMatcher::preparePlain(std::string_view raw) {
  // A line without an escape is its own plain text: no copy.
  const void* esc = std::memchr(raw.data(), '\x1b', raw.size());
  m_rawIsPlain = esc == nullptr;
  m_rawHasEscape = !m_rawIsPlain;
  m_rawReady = false;
  m_escapes.clear();
  if (m_rawIsPlain) {
    m_plain.reset(raw);
  } else {
    m_plainText.clear();
    const auto first = static_cast<std::size_t>(static_cast<const char*>(esc) - raw.data());
    m_rawIsPlain = !stripEscapes(raw, first, m_plainText, m_escapes);
    m_plain.reset(m_rawIsPlain ? raw : std::string_view(m_plainText));
  }
  return !m_plain.text().empty();
}

MarkedText& TriggerMatcher::rawSubject(std::string_view raw) {
  if (m_rawIsPlain) return m_plain;
  if (!m_rawReady) {
    m_raw.reset(raw);
    m_rawReady = true;
  }
  return m_raw;
}

void TriggerMatcher::collect(std::string_view raw) {
  m_plainKeys.Scan(m_plain, m_found);
  checkOccurrences();
  // Colour keys mostly begin with ESC: a line without one holds none of them.
  if (!m_colourKeys.empty()) {
    if (m_colourKeys.sharedFirstByte() != '\x1b') {
      m_colourKeys.Scan(rawSubject(raw), m_found);
    } else if (m_rawHasEscape) {
      m_colourKeys.ScanFrom(rawSubject(raw), m_escapes, m_found);  // the strip found the escapes
    }
  }
  for (std::uint32_t row : m_always) m_found.add(row);
  m_found.takeSorted(m_candidates);
}

bool TriggerMatcher::fires(std::uint32_t row, std::string_view raw, int source) {
  const Compiled& c = m_compiled[row];
  if (!(c.flags & kLive) || !admits(c.flags, source)) return false;
  if (c.flags & kExact) return true;
  ++m_tested;
  const GbkSubject subject = ((c.flags & kColour) ? rawSubject(raw) : m_plain).subject();
  const std::string_view text(c.text, c.length);
  bool atStart = true;
  if (c.flags & kWildcard) {
    if (!m_wildcards.matches(c.wildcards, subject)) return false;
  } else {
    std::size_t at = FindAligned(subject, text);
    if (at == std::string_view::npos) return false;
    atStart = at <= kLineStartSlack;
  }
  return !(c.flags & kLineStart) || atStart;
}

std::string TriggerMatcher::ResolveCommand(std::string_view command) const {
  // An alias with an empty command string behaves as no alias: the command runs as written.
  std::optional<std::string> alias = m_aliases.FindAliasCommand(command);
  if (alias && !alias->empty()) return *alias;
  return std::string(command);
}

const std::string& TriggerMatcher::resolvedCommand(std::uint32_t row) {
  const std::uint64_t aliases = m_aliases.generation();
  if (m_resolvedAt[row] == kNotResolved) {
    m_resolvedAt[row] = static_cast<std::uint32_t>(m_resolved.size());
    m_resolved.push_back(Resolved{AliasSource::kUncounted, {}});
  }
  Resolved& r = m_resolved[m_resolvedAt[row]];
  if (aliases == AliasSource::kUncounted || r.aliases != aliases) {
    r.command = ResolveCommand(m_table.at(row).command());
    r.aliases = aliases;
  }
  return r.command;
}

void TriggerMatcher::markFiredOn(std::string_view offered, int source) {
  m_firedBefore.clear();
  if (!preparePlain(offered)) return;
  collect(offered);
  for (std::uint32_t row : m_candidates) {
    if (fires(row, offered, source)) m_firedBefore.push_back(row);
  }
}

void TriggerMatcher::MatchTriggers(std::string_view line, int source, std::string_view offered) {
  if (m_generation != m_table.generation()) rebuild();
  if (m_idle) return;
  if (offered.empty()) {
    m_firedBefore.clear();
  } else {
    markFiredOn(offered, source);
  }
  if (!preparePlain(line)) return;
  collect(line);
  const std::uint64_t generation = m_table.generation();
  std::size_t before = 0;  // into m_firedBefore, which is in table order too
  for (std::uint32_t row : m_candidates) {
    if (!fires(row, line, source)) continue;
    while (before < m_firedBefore.size() && m_firedBefore[before] < row) ++before;
    if (before < m_firedBefore.size() && m_firedBefore[before] == row) continue;
    if (m_table.at(row).command().empty()) continue;
    // A copy: the command may run at once and match or edit the triggers.
    const std::string command = resolvedCommand(row);
    m_queue.QueueCommandString(command);
    // Should firing have changed the table, its rows no longer answer to our
    // compact view: the rest of this line is not evaluated.
    if (m_table.generation() != generation) break;
  }
}

std::string TriggerMatcher::TestTriggers(std::string_view text, int source) {
  if (text.empty()) return {};
  if (m_generation != m_table.generation()) rebuild();
  if (m_idle || !preparePlain(text)) return {};
  collect(text);
  std::string result;
  for (std::uint32_t row : m_candidates) {
    if (!fires(row, text, source)) continue;
    if (m_table.at(row).command().empty()) continue;
    result = resolvedCommand(row);
    break;
  }
  return result;
}

}  // namespace velko
