#include "automation/trigger_matcher.h"

#include <cstring>
#include <optional>

#include "automation/trigger_table.h"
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
};

// A plain text found at byte offset 0 to 4 still counts as found at the line
// start: servers put a prompt or a few blanks before the words.
constexpr std::size_t kLineStartSlack = 4;

// The longest run of literal bytes in one wildcard piece: any text the piece
// matches holds it, starting on a character start (a run begins after '*' or
// '?', which never pair with a lead byte). Empty when the piece is all wildcards.
std::string_view longestLiteral(std::string_view piece) {
  std::string_view best;
  for (std::size_t from = 0; from < piece.size();) {
    std::size_t end = piece.find_first_of("*?", from);
    if (end == std::string_view::npos) end = piece.size();
    if (end - from > best.size()) best = piece.substr(from, end - from);
    from = end + 1;
  }
  return best;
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

void TriggerMatcher::addKeys(std::uint32_t row, const Compiled& c) {
  TriggerAutomaton& keys = (c.flags & kColour) ? m_colourKeys : m_plainKeys;
  const std::string_view text(c.text, c.length);
  if (!(c.flags & kWildcard)) {
    keys.AddKey(text, row);
    return;
  }
  // A list fires when one of its pieces matches: every piece needs a literal.
  std::vector<std::string_view> literals;
  for (std::size_t from = 0; from <= text.size();) {
    std::size_t comma = text.find(',', from);
    if (comma == std::string_view::npos) comma = text.size();
    const std::string_view piece = text.substr(from, comma - from);
    from = comma + 1;
    if (piece.empty()) continue;
    const std::string_view literal = longestLiteral(piece);
    if (literal.empty()) {
      m_always.push_back(row);
      return;
    }
    literals.push_back(literal);
  }
  for (std::string_view literal : literals) keys.AddKey(literal, row);
}

void TriggerMatcher::rebuild() {
  m_compiled.clear();
  m_always.clear();
  m_plainKeys.Clear();
  m_colourKeys.Clear();
  m_compiled.reserve(m_table.size());
  for (const TriggerRecord& r : m_table.records()) {
    std::string_view text = r.text();
    Compiled c{text.data(), static_cast<std::uint16_t>(text.size()), 0};
    if (r.enabled && !text.empty()) c.flags |= kLive;
    if (r.lineStart) c.flags |= kLineStart;
    if (r.sideWindow) c.flags |= kSideWindow;
    if (r.location) c.flags |= kLocation;
    if (r.colour) c.flags |= kColour;
    if (IsWildcardText(text)) c.flags |= kWildcard;
    if (c.flags & kLive) addKeys(static_cast<std::uint32_t>(m_compiled.size()), c);
    m_compiled.push_back(c);
  }
  m_plainKeys.Build();
  m_colourKeys.Build();
  m_found.resize(m_compiled.size());
  m_generation = m_table.generation();
}

std::size_t TriggerMatcher::memoryBytes() {
  if (m_generation != m_table.generation()) rebuild();
  return m_plainKeys.memoryBytes() + m_colourKeys.memoryBytes() + m_compiled.capacity() * sizeof(Compiled) +
         m_always.capacity() * sizeof(std::uint32_t);
}

bool TriggerMatcher::preparePlain(std::string_view raw) {
  // A line without an escape is its own plain text: no copy.
  m_rawIsPlain = std::memchr(raw.data(), '\x1b', raw.size()) == nullptr;
  if (m_rawIsPlain) {
    m_plain.text = raw;
  } else {
    StripAnsi(raw, m_plainText);
    m_plain.text = m_plainText;
  }
  if (m_plain.text.empty()) return false;
  MarkCharStarts(m_plain.text, m_plain.starts);
  m_plain.ready = true;
  return true;
}

TriggerMatcher::Subject& TriggerMatcher::rawSubject(std::string_view raw) {
  if (m_rawIsPlain) return m_plain;
  if (!m_raw.ready) {
    m_raw.text = raw;
    MarkCharStarts(raw, m_raw.starts);
    m_raw.ready = true;
  }
  return m_raw;
}

void TriggerMatcher::release() {
  m_plain.ready = false;
  m_raw.ready = false;
}

void TriggerMatcher::collect(std::string_view raw) {
  m_plainKeys.Scan(GbkSubject{m_plain.text, m_plain.starts.data()}, m_found);
  if (!m_colourKeys.empty()) {
    const Subject& s = rawSubject(raw);
    m_colourKeys.Scan(GbkSubject{s.text, s.starts.data()}, m_found);
  }
  for (std::uint32_t row : m_always) m_found.add(row);
  m_found.takeSorted(m_candidates);
}

bool TriggerMatcher::fires(std::uint32_t row, std::string_view raw, int source) {
  const Compiled& c = m_compiled[row];
  if (!(c.flags & kLive) || !admits(c.flags, source)) return false;
  const Subject& s = (c.flags & kColour) ? rawSubject(raw) : m_plain;
  const GbkSubject subject{s.text, s.starts.data()};
  const std::string_view text(c.text, c.length);
  bool atStart = true;
  if (c.flags & kWildcard) {
    if (!MatchWildcardList(subject, text)) return false;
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

void TriggerMatcher::markFiredOn(std::string_view offered, int source) {
  m_firedBefore.clear();
  if (!preparePlain(offered)) return;
  collect(offered);
  for (std::uint32_t row : m_candidates) {
    if (fires(row, offered, source)) m_firedBefore.push_back(row);
  }
  release();
}

void TriggerMatcher::MatchTriggers(std::string_view line, int source, std::string_view offered) {
  if (m_generation != m_table.generation()) rebuild();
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
    std::string_view command = m_table.at(row).command();
    if (command.empty()) continue;
    m_queue.QueueCommandString(ResolveCommand(command));
    // Should firing have changed the table, its rows no longer answer to our
    // compact view: the rest of this line is not evaluated.
    if (m_table.generation() != generation) break;
  }
  release();
}

std::string TriggerMatcher::TestTriggers(std::string_view text, int source) {
  if (text.empty()) return {};
  if (m_generation != m_table.generation()) rebuild();
  if (!preparePlain(text)) return {};
  collect(text);
  std::string result;
  for (std::uint32_t row : m_candidates) {
    if (!fires(row, text, source)) continue;
    std::string_view command = m_table.at(row).command();
    if (command.empty()) continue;
    result = ResolveCommand(command);
    break;
  }
  release();
  return result;
}

}  // namespace velko
