#include "automation/reference_trigger_matcher.h"

#include <optional>

#include "automation/trigger_table.h"
#include "commands/alias_source.h"
#include "platform/roles/command_queue.h"

namespace velko::test {

namespace {
enum Flag : std::uint8_t {
  kLive = 1,  // enabled and with a text
  kLineStart = 2,
  kSideWindow = 4,
  kLocation = 8,
  kColour = 16,
  kWildcard = 32,
  kAllKeys = 64,   // plain text: its first and last byte pairs must both be in the line
  kAnyKey = 128,   // wildcard list: one pair of some piece must be in the line
};

// A plain text found at byte offset 0 to 4 still counts as found at the line
// start: servers put a prompt or a few blanks before the words.
constexpr std::size_t kLineStartSlack = 4;
constexpr std::size_t kPairWords = 65536 / 64;

inline std::uint16_t pairKey(char a, char b) {
  return static_cast<std::uint16_t>((static_cast<unsigned char>(a) << 8) | static_cast<unsigned char>(b));
}

inline bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Two adjacent literal bytes of a wildcard piece that the subject must hold
// as they are: no wildcard and no letter (letters match either case).
std::optional<std::uint16_t> literalPair(std::string_view piece) {
  for (std::size_t k = 0; k + 1 < piece.size(); ++k) {
    char a = piece[k], b = piece[k + 1];
    if (a == '*' || a == '?' || b == '*' || b == '?' || isAsciiLetter(a) || isAsciiLetter(b)) continue;
    return pairKey(a, b);
  }
  return std::nullopt;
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

ReferenceTriggerMatcher::ReferenceTriggerMatcher(const TriggerTable& table, const AliasSource& aliases, CommandQueue& queue)
    : m_table(table), m_aliases(aliases), m_queue(queue) {
  m_plain.pairs.assign(kPairWords, 0);
  m_raw.pairs.assign(kPairWords, 0);
}

void ReferenceTriggerMatcher::addKeys(Compiled& c, std::string_view text) {
  const std::size_t mark = m_keys.size();
  if (!(c.flags & kWildcard)) {
    if (text.size() < 2) return;
    m_keys.push_back(pairKey(text[0], text[1]));
    if (text.size() >= 3) m_keys.push_back(pairKey(text[text.size() - 2], text[text.size() - 1]));
    c.flags |= kAllKeys;
  } else {
    for (std::size_t from = 0; from <= text.size();) {
      std::size_t comma = text.find(',', from);
      if (comma == std::string_view::npos) comma = text.size();
      std::string_view piece = text.substr(from, comma - from);
      from = comma + 1;
      if (piece.empty()) continue;
      std::optional<std::uint16_t> key = literalPair(piece);
      if (!key) {  // a piece without a usable pair: no filter for this trigger
        m_keys.resize(mark);
        return;
      }
      m_keys.push_back(*key);
    }
    if (m_keys.size() == mark) return;
    c.flags |= kAnyKey;
  }
  c.firstKey = static_cast<std::uint32_t>(mark);
  c.keyCount = static_cast<std::uint16_t>(m_keys.size() - mark);
}

bool ReferenceTriggerMatcher::passesFilter(const Compiled& c, const Subject& s) const {
  if (!(c.flags & (kAllKeys | kAnyKey))) return true;
  auto present = [&s](std::uint16_t k) { return (s.pairs[k >> 6] >> (k & 63)) & 1; };
  const std::uint16_t* keys = m_keys.data() + c.firstKey;
  if (c.flags & kAllKeys) {
    for (std::uint16_t i = 0; i < c.keyCount; ++i) {
      if (!present(keys[i])) return false;
    }
    return true;
  }
  for (std::uint16_t i = 0; i < c.keyCount; ++i) {
    if (present(keys[i])) return true;
  }
  return false;
}

void ReferenceTriggerMatcher::rebuild() {
  m_compiled.clear();
  m_keys.clear();
  m_compiled.reserve(m_table.size());
  for (const TriggerRecord& r : m_table.records()) {
    std::string_view text = r.text();
    Compiled c{text.data(), 0, static_cast<std::uint16_t>(text.size()), 0, 0};
    if (r.enabled && !text.empty()) c.flags |= kLive;
    if (r.lineStart) c.flags |= kLineStart;
    if (r.sideWindow) c.flags |= kSideWindow;
    if (r.location) c.flags |= kLocation;
    if (r.colour) c.flags |= kColour;
    if (IsWildcardText(text)) c.flags |= kWildcard;
    addKeys(c, text);
    m_compiled.push_back(c);
  }
  m_generation = m_table.generation();
}

void ReferenceTriggerMatcher::prepare(Subject& s, std::string_view text) {
  s.text = text;
  MarkCharStarts(text, s.starts);
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    std::uint16_t k = pairKey(text[i], text[i + 1]);
    s.pairs[k >> 6] |= std::uint64_t{1} << (k & 63);
  }
  s.ready = true;
}

void ReferenceTriggerMatcher::release(Subject& s) {
  if (!s.ready) return;
  // Clearing only the bits this text set keeps the per-line cost to its length.
  for (std::size_t i = 0; i + 1 < s.text.size(); ++i) {
    std::uint16_t k = pairKey(s.text[i], s.text[i + 1]);
    s.pairs[k >> 6] = 0;
  }
  s.ready = false;
}

std::size_t ReferenceTriggerMatcher::nextFiring(std::size_t from, std::string_view raw, int source) {
  const std::size_t n = m_compiled.size();
  for (std::size_t i = from; i < n; ++i) {
    const Compiled& c = m_compiled[i];
    if (!(c.flags & kLive) || !admits(c.flags, source)) continue;
    Subject& s = (c.flags & kColour) ? m_raw : m_plain;
    if (!s.ready) prepare(s, raw);
    if (!passesFilter(c, s)) continue;
    const GbkSubject subject{s.text, s.starts.data()};
    const std::string_view text(c.text, c.length);
    bool atStart = true;
    if (c.flags & kWildcard) {
      if (!MatchWildcardList(subject, text)) continue;
    } else {
      std::size_t at = FindAligned(subject, text);
      if (at == std::string_view::npos) continue;
      atStart = at <= kLineStartSlack;
    }
    if ((c.flags & kLineStart) && !atStart) continue;
    return i;
  }
  return n;
}

std::string ReferenceTriggerMatcher::ResolveCommand(std::string_view command) const {
  // An alias with an empty command string behaves as no alias: the command runs as written.
  std::optional<std::string> alias = m_aliases.FindAliasCommand(command);
  if (alias && !alias->empty()) return *alias;
  return std::string(command);
}

void ReferenceTriggerMatcher::markFiredOn(std::string_view offered, int source) {
  m_firedBefore.assign(m_compiled.size(), 0);
  StripAnsi(offered, m_plainText);
  if (m_plainText.empty()) return;
  prepare(m_plain, m_plainText);
  for (std::size_t i = nextFiring(0, offered, source); i < m_compiled.size(); i = nextFiring(i + 1, offered, source)) {
    m_firedBefore[i] = 1;
  }
  release(m_plain);
  release(m_raw);
}

void ReferenceTriggerMatcher::MatchTriggers(std::string_view line, int source, std::string_view offered) {
  if (m_generation != m_table.generation()) rebuild();
  if (offered.empty()) {
    m_firedBefore.clear();
  } else {
    markFiredOn(offered, source);
  }
  StripAnsi(line, m_plainText);
  if (m_plainText.empty()) return;
  prepare(m_plain, m_plainText);
  const std::uint64_t generation = m_table.generation();
  for (std::size_t i = nextFiring(0, line, source); i < m_compiled.size(); i = nextFiring(i + 1, line, source)) {
    if (i < m_firedBefore.size() && m_firedBefore[i]) continue;
    std::string_view command = m_table.at(i).command();
    if (command.empty()) continue;
    m_queue.QueueCommandString(ResolveCommand(command));
    // Should firing have changed the table, its rows no longer answer to our
    // compact view: the rest of this line is not evaluated.
    if (m_table.generation() != generation) break;
  }
  release(m_plain);
  release(m_raw);
}

std::string ReferenceTriggerMatcher::TestTriggers(std::string_view text, int source) {
  StripAnsi(text, m_plainText);
  if (m_plainText.empty()) return {};
  if (m_generation != m_table.generation()) rebuild();
  prepare(m_plain, m_plainText);
  std::string result;
  for (std::size_t i = nextFiring(0, text, source); i < m_compiled.size(); i = nextFiring(i + 1, text, source)) {
    std::string_view command = m_table.at(i).command();
    if (command.empty()) continue;
    result = ResolveCommand(command);
    break;
  }
  release(m_plain);
  release(m_raw);
  return result;
}

}  // namespace velko::test
