#pragma once
// One Aho-Corasick automaton over a literal of every trigger, so one pass over
// a line names the few triggers worth a full test, whatever the size of the
// table. The walk goes one character at a time (a GBK pair or a single byte),
// so a key can only begin where a character of the line begins and there is
// no separate pass to mark the starts. Characters are read through a symbol
// table: every character some key holds has its own symbol (ASCII letters of
// either case, also as second bytes, are one), all others share symbol 0,
// which sends the walk back to the root at once. The shallow states (the root
// and, as memory allows, the first levels) hold a full row of transitions
// with the failure links folded in; deeper states keep their few edges sorted
// and fall back along their failure link.
//
// A key that ends in a lone lead byte (a literal cut before a '?') is kept
// without it and asks, where it is found, for that byte next in the line;
// a key that is nothing but a lone lead byte stands for that byte alone or
// paired with any second byte.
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

// Where a key that asks to be checked in place was found: its check's id
// and the byte offset just past the key.
struct KeyOccurrence {
  std::uint32_t check;
  std::uint32_t end;
};

// The triggers a pass named, as a bitset over table rows that remembers which
// words it touched, so clearing costs what was set; and the occurrences of
// the keys that are checked in place, for the caller to check.
class TriggerCandidates {
 public:
  void resize(std::size_t rows);
  void add(std::uint32_t row);
  bool has(std::uint32_t row) const { return (m_words[row >> 6] >> (row & 63)) & 1; }
  // The rows named, in table order, into `out`; the set is empty afterwards.
  void takeSorted(std::vector<std::uint32_t>& out);

  void addOccurrence(std::uint32_t check, std::size_t end) {
    m_occurrences.push_back({check, static_cast<std::uint32_t>(end)});
  }
  std::vector<KeyOccurrence>& occurrences() { return m_occurrences; }

 private:
  std::vector<std::uint64_t> m_words;
  std::vector<std::uint32_t> m_touched;
  std::vector<KeyOccurrence> m_occurrences;
};

class TriggerAutomaton {
 public:
  // Forgets every key; AddKey then Build make the next automaton.
  void Clear();
  // `literal` must occur, character-aligned, in a text that `row` fires on.
  void AddKey(std::string_view literal, std::uint32_t row);
  // A key whose every occurrence is handed back (as `check` and where it
  // ends) instead of naming a row.
  void AddCheckedKey(std::string_view literal, std::uint32_t check);
  void Build();

  bool empty() const { return m_terminals.empty(); }
  // The byte every key begins with, or -1 when they begin differently.
  int sharedFirstByte() const { return m_anchor; }
  // Adds to `out` every row one of whose keys occurs in the subject starting
  // on a character start, and every occurrence of a checked key. Marks the
  // subject's character starts on the way, unless every key begins with
  // one byte (then the walk leaps between those bytes).
  void Scan(MarkedText& subject, TriggerCandidates& out);
  // Scan for an automaton whose keys all begin with one byte, given every
  // place of that byte in the subject in order: the walk leaps between them.
  void ScanFrom(MarkedText& subject, const std::vector<std::uint32_t>& places, TriggerCandidates& out);

  // The bytes the built automaton holds (tables, edges, key lists).
  std::size_t memoryBytes() const;
  std::size_t stateCount() const { return m_fail.size(); }
  std::size_t denseStateCount() const { return m_denseCount; }

 private:
  struct Key {
    std::u16string symbols;
    std::int32_t needs;  // the byte that must follow, or -1
    std::uint32_t check;  // kNone for a key that names its row
    std::uint32_t row;
    std::int32_t shift;  // from where its symbols end to where the literal ends
  };
  struct Terminal {
    std::uint32_t next;  // the next terminal of this state or of its longest proper suffix, or kNone
    std::uint32_t firstRow;
    std::uint32_t rowCount;
    std::int32_t needs;
    std::uint32_t check;
    std::int32_t shift;
  };
  static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
  // In a stored transition: the state reached reports a terminal.
  static constexpr std::uint32_t kReports = 0x80000000u;

  // The symbol of a character while building (adds it when new).
  std::uint16_t symbolOf(unsigned char first, int second);
  void addKey(std::string_view literal, std::uint32_t check, std::uint32_t row);
  void addSymbols(std::u16string symbols, std::int32_t needs, std::uint32_t check, std::uint32_t row,
                  std::int32_t shift);
  void buildSymbolTable();
  // The transition while building (unmarked state ids).
  std::uint32_t step(std::uint32_t state, std::uint16_t cls) const;
  void report(std::uint32_t state, std::size_t end, std::string_view text, TriggerCandidates& out);
  // Starts a pass (the marks of the terminals it reported).
  void beginPass();
  // One character of `text` from `at`, which it moves past it.
  void stepAt(std::string_view text, std::size_t& at, std::uint32_t& state, TriggerCandidates& out);
  // The walk: states in, states (with kReports) out.
  std::uint32_t denseNext(std::uint32_t state, std::uint16_t cls) const;
  std::uint32_t sparseNext(std::uint32_t state, std::uint16_t cls) const;

  std::vector<Key> m_keys;
  std::vector<std::uint32_t> m_codes;  // while building: character code (first << 8 | second, or the byte) per symbol
  // Symbols by character: entries 0-255 for single bytes, then a block of
  // 256 per lead byte that begins a pair some key holds (m_block).
  std::vector<std::uint16_t> m_symbols;
  std::uint16_t m_block[256] = {};
  std::uint8_t m_kind[256] = {};  // 1: a lead byte, 2: a second byte
  std::uint32_t m_classCount = 1;
  std::uint32_t m_denseCount = 0;
  std::uint32_t m_shift = 0;  // a full row holds 1 << m_shift entries
  int m_anchor = -1;               // the first byte of every key, if they share one
  std::vector<std::uint16_t> m_dense;  // m_denseCount rows
  std::vector<std::uint32_t> m_fail;
  std::vector<std::uint32_t> m_report;  // per state: its terminal or its suffix's, or kNone
  std::vector<std::uint32_t> m_edgeBegin;  // per state, plus one past the last
  std::vector<std::uint16_t> m_edgeClass;
  std::vector<std::uint32_t> m_edgeTarget;
  std::vector<Terminal> m_terminals;
  std::vector<std::uint32_t> m_rows;
  std::vector<std::uint32_t> m_seen;  // per terminal: the pass that last reported it
  std::uint32_t m_pass = 0;
};

}  // namespace velko
