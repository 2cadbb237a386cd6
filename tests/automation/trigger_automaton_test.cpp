// The automaton that names the triggers worth a full test: keys found
// anywhere in a long line, never from a second byte, ASCII case folded, keys
// inside other keys, keys that all begin with ESC, and every row named once,
// in table order.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "automation/trigger_automaton.h"

namespace velko {
namespace {

struct Key {
  std::string literal;
  std::uint32_t row;
};

struct ScanCase {
  const char* label;
  std::vector<Key> keys;
  std::string text;
  std::vector<std::uint32_t> rows;
};

const std::string kPad(30, '.');  // makes a line long

std::vector<ScanCase> scanCases() {
  // 0x81 0x41 is one character whose second byte is 'A'.
  return {
      {"short line", {{"abc", 0}}, "xxabcxx", {0}},
      {"key across the middle of a long line", {{"middle", 0}}, kPad + "middle" + kPad, {0}},
      {"long key begun before the middle", {{"0123456789abcdefghij", 0}, {"hij", 1}},
       std::string(15, '.') + "0123456789abcdefghij" + std::string(15, '.'), {0, 1}},
      {"key at the very end", {{"end", 3}}, kPad + kPad + "end", {3}},
      {"key at the very start", {{"sta", 3}}, "sta" + kPad + kPad, {3}},
      {"second byte is no start", {{"ABC", 0}}, "\x81\x41" "BC" + kPad, {}},
      {"same bytes on a start", {{"ABC", 0}}, "x" "ABC" + kPad, {0}},
      {"ASCII case folds", {{"HP", 0}}, kPad + "hp 100/100", {0}},
      {"key inside a longer key", {{"abcd", 0}, {"bc", 1}}, kPad + "xabcx", {1}},
      {"both when the longer is whole", {{"abcd", 0}, {"bc", 1}}, kPad + "abcd", {0, 1}},
      {"all keys begin with ESC", {{"\x1b[31m", 0}, {"\x1b[1;31mHP", 1}}, "ab\x1b[31mcd\x1b[1;31mHP" + kPad, {0, 1}},
      {"ESC keys absent", {{"\x1b[31m", 0}}, "ab[31m" + kPad, {}},
      {"rows once and in order", {{"zz", 5}, {"yy", 5}, {"xx", 2}}, "xx yy zz" + kPad + "zz", {2, 5}},
      {"nothing there", {{"abc", 0}}, kPad + kPad, {}},
  };
}

TEST(TriggerAutomatonTest, NamesTheRowsWhoseKeysOccurOnACharacterStart) {
  for (const ScanCase& c : scanCases()) {
    TriggerAutomaton automaton;
    std::uint32_t rows = 0;
    for (const Key& k : c.keys) {
      automaton.AddKey(k.literal, k.row);
      rows = std::max(rows, k.row + 1);
    }
    automaton.Build();
    TriggerCandidates found;
    found.resize(rows);
    MarkedText text;
    text.reset(c.text);
    automaton.Scan(text, found);
    std::vector<std::uint32_t> named;
    found.takeSorted(named);
    EXPECT_EQ(named, c.rows) << c.label;
  }
}

TEST(TriggerAutomatonTest, ARebuildForgetsTheOldKeysAndASecondScanFindsAgain) {
  TriggerAutomaton automaton;
  automaton.AddKey("old", 0);
  automaton.Build();
  automaton.Clear();
  automaton.AddKey("new", 1);
  automaton.Build();
  TriggerCandidates found;
  found.resize(2);
  std::vector<std::uint32_t> named;
  MarkedText text;
  for (int pass = 0; pass < 2; ++pass) {
    text.reset("old new");
    automaton.Scan(text, found);
    found.takeSorted(named);
    EXPECT_EQ(named, std::vector<std::uint32_t>{1}) << "pass " << pass;
  }
}

// Many keys over many byte values, so the full rows stop at a shallow level
// and most states are sparse: the automaton names exactly the rows that a
// plain search of every key finds on a character start (ASCII case folded).
TEST(TriggerAutomatonTest, AgreesWithASearchOfEveryKeyOverALargeRandomSet) {
  std::mt19937 rng(4242);
  auto fold = [](std::string s) {
    for (char& ch : s) {
      if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch + 32);
    }
    return s;
  };
  auto randomText = [&rng](std::size_t length) {
    std::string s;
    for (std::size_t i = 0; i < length; ++i) {
      // Half the bytes from a narrow band, so keys overlap and texts hit them.
      const unsigned pick = rng() % 2 ? 0x41 + rng() % 6 : 0x20 + rng() % 0xDF;
      s.push_back(static_cast<char>(pick));
    }
    return s;
  };
  std::vector<std::string> keys;
  TriggerAutomaton automaton;
  for (std::uint32_t row = 0; row < 4000; ++row) {
    keys.push_back(randomText(1 + rng() % 10));
    automaton.AddKey(keys.back(), row);
  }
  automaton.Build();
  ASSERT_LT(automaton.denseStateCount(), automaton.stateCount() / 4);
  TriggerCandidates found;
  found.resize(keys.size());
  MarkedText text;
  std::vector<std::uint8_t> starts;
  std::vector<std::uint32_t> named;
  for (int line = 0; line < 300; ++line) {
    const std::string subject = randomText(rng() % 120);
    MarkCharStarts(subject, starts);
    const std::string folded = fold(subject);
    std::vector<std::uint32_t> expected;
    for (std::uint32_t row = 0; row < keys.size(); ++row) {
      const std::string key = fold(keys[row]);
      for (std::size_t at = folded.find(key); at != std::string::npos; at = folded.find(key, at + 1)) {
        if (starts[at]) {
          expected.push_back(row);
          break;
        }
      }
    }
    text.reset(subject);
    automaton.Scan(text, found);
    found.takeSorted(named);
    ASSERT_EQ(named, expected) << "line " << line;
  }
}

}  // namespace
}  // namespace velko

namespace velko {
namespace {

// A checked key hands back every occurrence on a character start, as where
// its literal ends: a key cut after a lone lead byte counts that byte (which
// in the line may be the first of a pair), and a key of a lone lead byte
// alone is found as that byte or as the first byte of any pair.
TEST(TriggerAutomatonTest, ACheckedKeyReportsEveryOccurrenceWhereItsLiteralEnds) {
  struct Case {
    const char* label;
    std::string key;
    std::string text;
    std::vector<std::uint32_t> ends;
  };
  const std::vector<Case> cases = {
      {"every occurrence", "ab", "ab ab xab", {2, 5, 9}},
      {"ASCII case folds", "ab", "AB", {2}},
      {"never from a second byte", "Ab", "\x81" "Ab Ab", {6}},
      {"lone lead byte at the end, paired in the line", "a\xB0", "a\xB0\xA1 a\xB0", {2, 6}},
      {"lone lead byte at the end, another byte there", "a\xB0", "a\xB1\xA1", {}},
      {"a lone lead byte alone", "\xB0", "x\xB0\xA1 \xB0", {2, 5}},
      {"a lone lead byte alone is no second byte", "\xB0", "\xB0\xB0", {1}},
  };
  for (const Case& c : cases) {
    TriggerAutomaton automaton;
    automaton.AddCheckedKey(c.key, 7);
    automaton.AddKey("zz", 0);  // a named row beside it
    automaton.Build();
    TriggerCandidates found;
    found.resize(1);
    MarkedText text;
    text.reset(c.text);
    automaton.Scan(text, found);
    std::vector<std::uint32_t> ends;
    for (const KeyOccurrence& o : found.occurrences()) {
      EXPECT_EQ(o.check, 7u) << c.label;
      ends.push_back(o.end);
    }
    std::sort(ends.begin(), ends.end());
    EXPECT_EQ(ends, c.ends) << c.label;
    std::vector<std::uint32_t> named;
    found.takeSorted(named);
    EXPECT_TRUE(named.empty()) << c.label;
  }
}

// The walk marks where the characters begin, as MarkCharStarts does.
TEST(TriggerAutomatonTest, TheWalkMarksTheCharacterStarts) {
  TriggerAutomaton automaton;
  automaton.AddKey("ab", 0);
  automaton.Build();
  TriggerCandidates found;
  found.resize(1);
  for (const std::string& line : {std::string("a\x81\x41\xB0\xA1 \xB0"), std::string("\xB0\xB0\xB0"), std::string("\x81")}) {
    MarkedText text;
    text.reset(line);
    automaton.Scan(text, found);
    std::vector<std::uint8_t> expected;
    MarkCharStarts(line, expected);
    EXPECT_EQ(std::vector<std::uint8_t>(text.starts(), text.starts() + line.size() + 1), expected) << line;
  }
}

}  // namespace
}  // namespace velko
