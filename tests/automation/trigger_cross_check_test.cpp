// The fast matcher against the one it replaced, over random tables and lines
// built from a few ASCII and GBK characters so that hits, near misses, case
// differences, second bytes that look like ASCII and escapes are frequent:
// the commands queued must be the same, in the same order, and so must the
// answer of the trigger test.
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "automation/alias_table.h"
#include "automation/automation_fakes.h"
#include "automation/reference_trigger_matcher.h"
#include "automation/trigger_matcher.h"
#include "automation/trigger_table.h"
#include "common/text_codec.h"
#include "support/recording_ui.h"

namespace velko {
namespace {

// 0x81 0x41 / 0x81 0x61 hold 'A' / 'a' as second bytes; 啊阿 (B0 A1 B0 A2)
// hold A1 B0 across two characters; a lone lead byte before ASCII; 0x81 'm'
// is one character, not the end of an escape; an escape left open.
std::vector<std::string> alphabet() {
  return {"a",         "A",         "b",        "B",      " ",          "1",          ",",
          "\x81\x41",  "\x81\x61",  "\xB0\xA1", "\xB0\xA2", "\xB0",     gbk(u8"你"), gbk(u8"好"),
          gbk(u8"死"), gbk(u8"了"), "m",        "[",      "\x81m",     "\x1b[1;31m", "\x1b[0m", "\x1b[", "\x1b"};
}

class Generator {
 public:
  explicit Generator(std::uint32_t seed) : m_rng(seed) {}

  int below(int n) { return static_cast<int>(m_rng() % static_cast<std::uint32_t>(n)); }
  bool chance(int percent) { return below(100) < percent; }

  std::string tokens(int maxCount, bool escapes) {
    std::string out;
    const int count = below(maxCount + 1);
    for (int i = 0; i < count; ++i) {
      const std::string& t = m_alphabet[static_cast<std::size_t>(below(static_cast<int>(m_alphabet.size())))];
      if (!escapes && t[0] == '\x1b') continue;  // escapes only in lines and colour texts
      out += t;
    }
    return out;
  }

  std::string wildcardPiece() {
    std::string out;
    const int parts = 1 + below(4);
    for (int i = 0; i < parts; ++i) {
      switch (below(4)) {
        case 0: out += '*'; break;
        case 1: out += '?'; break;
        default: out += tokens(3, false); break;
      }
    }
    return out;
  }

  TriggerRecord trigger(int index) {
    TriggerRecord r;
    r.enabled = chance(85);
    r.lineStart = chance(20);
    r.sideWindow = chance(30);
    r.location = chance(20);
    r.colour = chance(15);
    std::string text;
    switch (below(6)) {
      case 0: break;  // empty
      case 1:
      case 2: {
        const int pieces = 1 + below(3);
        for (int p = 0; p < pieces; ++p) text += (p ? "," : "") + wildcardPiece();
        break;
      }
      default: text = tokens(4, r.colour != 0); break;
    }
    r.setText(text);
    if (!chance(10)) r.setCommand(chance(10) ? "edit" : (chance(10) ? "GO" : "c" + std::to_string(index)));
    return r;
  }

  std::string line() { return tokens(16, true); }

 private:
  std::mt19937 m_rng;
  std::vector<std::string> m_alphabet = alphabet();
};

// One matcher with its own table, aliases and frame; a firing of "edit"
// removes the first row, as a script would.
struct Side {
  test::RecordingUserInterface ui;
  test::RecordingFrame frame;
  TriggerTable table;
  AliasTable aliases{ui};

  explicit Side(const std::vector<TriggerRecord>& records) {
    table.Assign(records);
    aliases.AddAlias("go", "north;south");
    aliases.AddAlias("edit", "");
    frame.onQueue = [this] {
      if (frame.queued.back() == "edit" && !table.empty()) table.Remove(0);
    };
  }
};

std::string describe(const std::vector<TriggerRecord>& records) {
  std::ostringstream out;
  for (const TriggerRecord& r : records) {
    out << (r.enabled ? 'E' : '-') << (r.lineStart ? 'L' : '-') << (r.sideWindow ? 'S' : '-')
        << (r.location ? 'P' : '-') << (r.colour ? 'C' : '-') << " [" << r.text() << "] -> " << r.command() << "\n";
  }
  return out.str();
}

TEST(TriggerCrossCheck, QueuesWhatTheReferenceMatcherQueuesOverRandomTables) {
  int fired = 0;
  for (std::uint32_t seed = 1; seed <= 1200; ++seed) {
    Generator gen(seed);
    std::vector<TriggerRecord> records;
    const int rows = gen.below(40);
    for (int i = 0; i < rows; ++i) records.push_back(gen.trigger(i));
    Side oldSide(records), newSide(records);
    test::ReferenceTriggerMatcher reference(oldSide.table, oldSide.aliases, oldSide.frame);
    TriggerMatcher matcher(newSide.table, newSide.aliases, newSide.frame);
    for (int n = 0; n < 40; ++n) {
      const std::string line = gen.line();
      const int source = gen.below(4);  // 3 is no source at all
      std::string offered;
      if (gen.chance(25) && !line.empty()) offered = line.substr(0, static_cast<std::size_t>(gen.below(static_cast<int>(line.size()) + 1)));
      if (gen.chance(20)) {
        ASSERT_EQ(matcher.TestTriggers(line, source), reference.TestTriggers(line, source))
            << "seed " << seed << " line [" << line << "]\n" << describe(records);
      }
      reference.MatchTriggers(line, source, offered);
      matcher.MatchTriggers(line, source, offered);
      ASSERT_EQ(newSide.frame.queued, oldSide.frame.queued)
          << "seed " << seed << " line [" << line << "] offered [" << offered << "] source " << source << "\n"
          << describe(records);
      fired += static_cast<int>(newSide.frame.queued.size());
      oldSide.frame.queued.clear();
      newSide.frame.queued.clear();
    }
  }
  // The generator is only worth its run when lines do fire.
  EXPECT_GT(fired, 5000);
}

}  // namespace
}  // namespace velko
