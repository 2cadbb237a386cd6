// The automaton that names the triggers worth a full test: keys found across
// the middle of a long line (where the line is walked as two halves), never
// from a second byte, ASCII case folded, keys inside other keys, keys that
// all begin with ESC, and every row named once, in table order.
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

const std::string kPad(30, '.');  // makes a line long enough to be walked in halves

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
