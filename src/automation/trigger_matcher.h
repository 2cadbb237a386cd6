#pragma once
// Runs the trigger table over one received text. On the path of every line,
// so it strips the ANSI escapes once per line into buffers it keeps (a line
// without escapes is not copied at all), and keeps a compact view of the
// table that it rebuilds only when the table has changed: the flags of each
// row and two automata over a literal of every live trigger (one for the
// stripped text, one for the colour triggers' raw text). One pass of each
// names the rows worth a full test; a trigger with no literal (a wildcard
// piece of only '*' and '?') is tested on every line. A wildcard piece is
// found by a literal of its head, its tail or a middle segment, and each
// place that literal occurs is checked against the whole segment there; a
// row whose finding decides it (a plain text without ASCII letters, a piece
// of one segment) skips the full test. The full tests then run in table
// order, so the cost of a line follows its length and what it fires, not the
// size of the table.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "automation/trigger_automaton.h"
#include "automation/trigger_match.h"
#include "automation/trigger_wildcards.h"

namespace velko {

class AliasSource;
class CommandQueue;
class TriggerTable;

// The kinds of text offered to the triggers.
enum TriggerSource : int {
  kSourceSideWindow = 0,  // text the server protocol routes to the side window
  kSourceMainLine = 1,    // a line of the main terminal, or "#testtarg"
  kSourceLocation = 2,    // location text (nothing offers it yet)
};

class TriggerMatcher {
 public:
  TriggerMatcher(const TriggerTable& table, const AliasSource& aliases, CommandQueue& queue);

  // Every trigger that fires queues its command (an alias name becomes the
  // alias's command string) with QueueCommandString, in table order.
  // `offered` is the start of this line that the triggers already had as a
  // prompt (a line cut by the end of a read): a trigger that fired on it does
  // not fire again on the whole line.
  void MatchTriggers(std::string_view line, int source, std::string_view offered = {});
  // The command of the first trigger that fires with a non-empty command,
  // after alias resolution; empty when none fires. Runs nothing.
  std::string TestTriggers(std::string_view text, int source);

  // The command that a firing trigger runs: the alias's command string when
  // the command names an alias (ASCII case-insensitively), else the command.
  std::string ResolveCommand(std::string_view command) const;

  // The bytes of the compact view (both automata, the row flags and the
  // resolved commands), built for the table as it stands; for the benchmark.
  std::size_t memoryBytes();
  // How many full tests of a row's text have run, over the matcher's life; for the benchmark.
  std::uint64_t testedCount() const { return m_tested; }

 private:
  struct Compiled {
    const char* text;
    std::uint16_t length;
    std::uint8_t flags;
    std::uint32_t wildcards;  // the id of its compiled list, for a wildcard text
  };

  // A segment of a wildcard piece whose key's occurrences are checked in
  // place: the segment must match where the key puts it (anywhere, at the
  // line's start, at its end, or as the whole line).
  struct SegmentCheck {
    const char* text;
    std::uint32_t length;
    std::uint32_t keyEnd;  // where its key ends, from the segment's start
    std::uint32_t row;
    std::uint8_t place;
  };

  // A row's command after alias resolution, kept while the aliases stand as
  // they were when it was resolved.
  struct Resolved {
    std::uint64_t aliases;
    std::string command;
  };

  void rebuild();
  const std::string& resolvedCommand(std::uint32_t row);
  // Adds the row's keys; true when finding one of them is its full test.
  bool addKeys(std::uint32_t row, const Compiled& c);
  // The key of one piece of a plain wildcard list; `decides` tells whether
  // finding it decides the piece. False when the piece has no literal.
  bool addPieceKey(std::uint32_t row, std::string_view piece, bool& decides);
  // Names the rows whose checked keys' segments match where they were found.
  void checkOccurrences();
  // Readies the plain subject for `raw` and notes where its escapes are;
  // false when it is empty.
  bool preparePlain(std::string_view raw);
  MarkedText& rawSubject(std::string_view raw);
  // The rows worth a full test on `raw` (plain subject ready), in table order.
  void collect(std::string_view raw);
  bool fires(std::uint32_t row, std::string_view raw, int source);
  // The rows that fire on `offered`, in table order.
  void markFiredOn(std::string_view offered, int source);

  const TriggerTable& m_table;
  const AliasSource& m_aliases;
  CommandQueue& m_queue;
  std::vector<Compiled> m_compiled;
  std::vector<std::uint32_t> m_always;  // live rows without a literal
  std::vector<SegmentCheck> m_checks;
  TriggerWildcards m_wildcards;
  TriggerAutomaton m_plainKeys;
  TriggerAutomaton m_colourKeys;
  std::uint64_t m_generation = ~std::uint64_t{0};
  bool m_idle = true;  // no row can fire: a line is not even stripped
  std::vector<std::uint32_t> m_resolvedAt;  // per row: into m_resolved once it has fired, else kNotResolved
  std::vector<Resolved> m_resolved;

  TriggerCandidates m_found;
  std::vector<std::uint32_t> m_candidates;
  std::vector<std::uint32_t> m_firedBefore;
  std::string m_plainText;
  std::vector<std::uint32_t> m_escapes;  // where the raw line's ESC bytes are
  MarkedText m_plain;
  MarkedText m_raw;
  bool m_rawIsPlain = false;
  bool m_rawHasEscape = false;
  bool m_rawReady = false;
  std::uint64_t m_tested = 0;
};

}  // namespace velko
