#pragma once
// One Aho-Corasick automaton over a literal of every trigger, so one pass over
// a line names the few triggers worth a full test, whatever the size of the
// table. Bytes are read through a class table (ASCII letters of either case
// are one class, bytes no literal holds are class 0, which sends the walk back
// to the root at once). The shallow states (the root and, as memory allows,
// the first levels) hold a full row of transitions with the failure links
// folded in; deeper states keep their few edges sorted and fall back along
// their failure link. A literal only counts where a character of the line
// begins, never on the second byte of a GBK character.
//
// The automaton is a filter: a trigger it does not name cannot fire, a
// trigger it names may still fail its full test (ASCII letters fold here even
// where the full test is case-sensitive).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "automation/trigger_match.h"

namespace velko {

// The triggers a pass named, as a bitset over table rows that remembers which
// words it touched, so clearing costs what was set.
class TriggerCandidates {
 public:
  void resize(std::size_t rows);
  void add(std::uint32_t row);
  // The rows named, in table order, into `out`; the set is empty afterwards.
  void takeSorted(std::vector<std::uint32_t>& out);

 private:
  std::vector<std::uint64_t> m_words;
  std::vector<std::uint32_t> m_touched;
};

class TriggerAutomaton {
 public:
  // Forgets every key; AddKey then Build make the next automaton.
  void Clear();
  // `literal` must occur, character-aligned, in a text that `row` fires on.
  void AddKey(std::string_view literal, std::uint32_t row);
  void Build();

  bool empty() const { return m_terminals.empty(); }
  // Adds to `out` every row one of whose keys occurs in the subject starting
  // on a character start.
  void Scan(MarkedText& subject, TriggerCandidates& out);

  // The bytes the built automaton holds (tables, edges, key lists).
  std::size_t memoryBytes() const;
  std::size_t stateCount() const { return m_fail.size(); }
  std::size_t denseStateCount() const { return m_denseCount; }

 private:
  struct Key {
    std::string text;  // ASCII letters folded to lower case
    std::uint32_t row;
  };
  struct Terminal {
    std::uint32_t next;  // the terminal of the longest proper suffix, or kNone
    std::uint32_t firstRow;
    std::uint32_t rowCount;
    std::uint32_t length;
  };
  static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
  // In a stored transition: the state reached reports a terminal.
  static constexpr std::uint32_t kReports = 0x80000000u;

  // The transition while building (unmarked state ids).
  std::uint32_t step(std::uint32_t state, std::uint8_t cls) const;
  void report(std::uint32_t state, std::size_t end, MarkedText& subject, TriggerCandidates& out);
  // The walk: codes in, codes (with kReports) out.
  std::uint32_t next(std::uint32_t code, unsigned char byte) const;
  std::uint32_t sparseNext(std::uint32_t code, std::uint8_t cls) const;
  std::uint32_t stateOf(std::uint32_t code) const;

  std::vector<Key> m_keys;
  std::uint8_t m_class[256] = {};
  std::uint32_t m_classCount = 1;
  std::uint32_t m_denseCount = 0;
  std::uint32_t m_denseLimit = 0;  // codes below it are row offsets
  int m_anchor = -1;               // the first byte of every key, if they share one
  std::vector<std::uint32_t> m_dense;  // m_denseCount rows of m_classCount
  std::vector<std::uint32_t> m_fail;  // built as states, kept as codes
  std::vector<std::uint32_t> m_report;  // per state: its terminal or its suffix's, or kNone
  std::vector<std::uint32_t> m_edgeBegin;  // per state, plus one past the last
  std::vector<std::uint8_t> m_edgeClass;
  std::vector<std::uint32_t> m_edgeTarget;
  std::vector<Terminal> m_terminals;
  std::vector<std::uint32_t> m_rows;
  std::vector<std::uint32_t> m_seen;  // per terminal: the pass that last reported it
  std::vector<std::uint32_t> m_depth;  // per state: the length of its prefix
  std::uint32_t m_pass = 0;
};

}  // namespace velko
