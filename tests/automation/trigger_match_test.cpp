// Which triggers fire on which texts: the plain search with its offset rule,
// wildcard lists, case, colour subjects, sources, and GBK character alignment.
#include <gtest/gtest.h>

#include <functional>

#include "automation/alias_table.h"
#include "automation/automation_fakes.h"
#include "automation/trigger_match.h"
#include "automation/trigger_matcher.h"
#include "automation/trigger_table.h"
#include "common/text_codec.h"
#include "support/recording_ui.h"

namespace velko {
namespace {

// Flags as letters: L line start, S side window, P location (place), C colour.
TriggerRecord makeTrigger(std::string_view flags, std::string_view text, std::string_view command = "fire") {
  // An absent letter leaves its flag at 0. Order and repeats do not matter, since each letter is
  // looked up on its own. Every record starts enabled, so a test that wants a disabled one must
  // clear the field itself.
  TriggerRecord r;
  r.enabled = 1;
  r.lineStart = flags.find('L') != std::string_view::npos;
  r.sideWindow = flags.find('S') != std::string_view::npos;
  r.location = flags.find('P') != std::string_view::npos;
  r.colour = flags.find('C') != std::string_view::npos;
  r.setText(text);
  r.setCommand(command);
  return r;
}

// The matcher is built from the table, the aliases and the frame, so it is declared after them:
// members are constructed in this order and destroyed in reverse. Tests edit table and aliases
// directly and read the result from frame.queued.
class MatcherTest : public ::testing::Test {
 protected:
  test::RecordingUserInterface ui;
  test::RecordingFrame frame;
  TriggerTable table;
  AliasTable aliases{ui};
  TriggerMatcher matcher{table, aliases, frame};
};

// One row of the table below: a trigger made from flags and text, then a line offered with its
// source number. The two texts are std::string because they are joined from GBK and escape pieces.
struct FireCase {
  const char* label;
  const char* flags;
  std::string text;
  std::string line;
  int source;
  bool fires;
};

// Shortens the rows below. The u8 literals become GBK, where each Chinese character used here
// takes two bytes, and the offsets and question marks in the cases count those bytes. It passes on
// the reference gbk returns, so that string has to outlive this call.
const std::string& g(const char8_t* s) { return gbk(s); }

std::vector<FireCase> fireCases() {
  const std::string red = "\x1b[1;31m";
  const std::string off = "\x1b[0m";
  // 0x81 0x41 is one character whose second byte is 'A'; 啊 (B0 A1) followed
  // by 阿 (B0 A2) holds the bytes A1 B0 across the two characters.
  const std::string secondA = "\x81\x41";
  // Differs from secondA just in the ASCII case of its second byte. A matcher that folded case
  // byte by byte would take the two characters for the same one.
  const std::string secondLowA = "\x81\x61";
  // The offset rule for L admits a plain text found at byte 4 and refuses it at byte 5. Wildcard
  // texts have no such offset: "*死了*" fires with L although the words start after 张三, which is
  // also byte 4, and a lone "*" fires with L on any non-empty line.
  return {
      {"plain anywhere", "", g(u8"你好"), g(u8"他说你好啊"), 1, true},
      {"plain absent", "", g(u8"你好"), g(u8"他说再见"), 1, false},
      {"line start at offset 4", "L", g(u8"你好"), "abcd" + g(u8"你好"), 1, true},
      {"line start at offset 5", "L", g(u8"你好"), "abcde" + g(u8"你好"), 1, false},
      {"line start at offset 0", "L", "hp", "hp 100/100", 1, true},
      {"plain is case-sensitive", "", "ABC", "xabcx", 1, false},
      {"wildcard folds ASCII case", "", "*ABC*", "xabcx", 1, true},
      {"wildcard contains", "L", g(u8"*死了*"), g(u8"张三死了。"), 1, true},
      {"wildcard anchored start", "", g(u8"死了*"), g(u8"死了。"), 1, true},
      {"wildcard anchored start misses middle", "", g(u8"死了*"), g(u8"张三死了。"), 1, false},
      {"wildcard without the words", "", g(u8"*死了*"), g(u8"张三活着"), 1, false},
      {"wildcard anchored end", "", g(u8"*死了"), g(u8"张三死了"), 1, true},
      {"wildcard anchored end misses", "", g(u8"*死了"), g(u8"张三死了。"), 1, false},
      {"question mark is one byte", "", g(u8"??死了"), g(u8"他死了"), 1, true},
      {"one question mark is half a character", "", g(u8"?死了"), g(u8"他死了"), 1, false},
      {"wildcard list first piece", "", "*go north*,*go south*", "you go north.", 1, true},
      {"wildcard list second piece", "", "*go north*,*go south*", "you go south.", 1, true},
      {"wildcard list neither", "", "*go north*,*go south*", "you go east.", 1, false},
      {"wildcard list ignores empty pieces", "", ",,*east*,", "go east", 1, true},
      {"comma in a plain text is a byte", "", "a,b", "xa,by", 1, true},
      {"comma in a plain text is not a list", "", "a,b", "xa b", 1, false},
      {"only star fires on anything", "L", "*", "anything", 1, true},
      {"colour trigger sees escapes", "C", red + "HP", "xx" + red + "HP" + off, 1, true},
      {"colour key from an ESC inside a sequence", "C", red + "HP", "\x1b[2" + red + "HP", 1, true},
      {"colour key before an unclosed sequence", "C", red + "HP", "x" + red + "HP\x1b[1", 1, true},
      {"plain trigger sees the stripped line", "", "xxHP", "xx" + red + "HP" + off, 1, true},
      {"plain trigger never sees escapes", "", red, red + "HP" + off, 1, false},
      {"source 0 needs the side-window flag", "", "chat", "chat line", 0, false},
      {"source 0 with the side-window flag", "S", "chat", "chat line", 0, true},
      {"source 1 admits the side-window flag", "S", "chat", "chat line", 1, true},
      {"source 2 needs the location flag", "S", "room", "room", 2, false},
      {"source 2 with the location flag", "P", "room", "room", 2, true},
      {"unknown source admits none", "SP", "room", "room", 3, false},
      {"empty line", "", "*", "", 1, false},
      {"line of escapes only, colour trigger", "C", "*", red + off, 1, false},
      {"plain text never starts on a second byte", "", "A", secondA, 1, false},
      {"plain text never straddles two characters", "", "\xA1\xB0", g(u8"啊阿"), 1, false},
      {"plain GBK text found aligned", "", g(u8"阿"), g(u8"啊阿"), 1, true},
      {"wildcard never folds a second byte", "", "*a*", secondA, 1, false},
      {"wildcard literal never lands on a second byte", "", "*A*", secondA, 1, false},
      {"wildcard compares a pattern's second byte exactly", "", "*" + secondLowA + "*", secondA, 1, false},
      {"wildcard GBK character matches itself", "", "*" + secondA + "*", "x" + secondA + "y", 1, true},
      {"ASCII after a GBK character still folds", "", "*" + secondA + "b*", secondA + "B", 1, true},
  };
}

// Each case runs alone in the table, so the queue holds one command or none. TestTriggers must
// give the same verdict as MatchTriggers; the default command "fire" is not empty, so an empty
// answer from it means that nothing matched.
TEST_F(MatcherTest, TableOfCases) {
  for (const FireCase& c : fireCases()) {
    // Both are cleared for each case, or a trigger or command left by the previous case would be
    // counted in this one.
    table.Clear();
    frame.queued.clear();
    table.Add(makeTrigger(c.flags, c.text));
    matcher.MatchTriggers(c.line, c.source);
    EXPECT_EQ(frame.queued.size(), c.fires ? 1u : 0u) << c.label;
    EXPECT_EQ(matcher.TestTriggers(c.line, c.source).empty(), !c.fires) << c.label;
  }
}

// In "you go  north" the word "go" starts at byte 4 and, after two spaces, "north" at byte 8. The
// L trigger in the middle therefore fails the offset rule, and that must not keep the row after it
// from firing. A disabled row and a row with an empty text stay silent.
TEST_F(MatcherTest, EveryTriggerIsEvaluatedOnItsOwnInTableOrder) {
  table.Add(makeTrigger("", "north", "first"));
  table.Add(makeTrigger("L", "north", "middle-start"));  // found at offset 8: elsewhere
  table.Add(makeTrigger("", "go", "third"));
  TriggerRecord off = makeTrigger("", "go", "disabled");
  off.enabled = 0;
  table.Add(off);
  table.Add(makeTrigger("", "", "empty text"));
  matcher.MatchTriggers("you go  north", 1);
  EXPECT_EQ(frame.queued, (std::vector<std::string>{"first", "third"}));
}

// The rest of a line cut by the end of a read: the triggers had its start as
// a prompt, so one that fired there does not fire again on the whole line,
// while one the start did not hold (across the cut, or after it) fires now.
TEST_F(MatcherTest, AGrownLineFiresOnlyWhatItsStartDidNot) {
  // Without its escapes the start is "a wolf" and the whole line "a wolf leaps at you". Rows 0, 3
  // and 4 already hold in the start, "wolf leaps" needs bytes from both sides of the cut, and "at
  // you" lies wholly behind it.
  table.Add(makeTrigger("", "wolf", "in the start"));
  table.Add(makeTrigger("", "wolf leaps", "across the cut"));
  table.Add(makeTrigger("", "at you", "after the cut"));
  table.Add(makeTrigger("", "*w*f*", "wildcard in the start"));
  table.Add(makeTrigger("C", "\x1b[31mwolf", "colour in the start"));
  matcher.MatchTriggers("a \x1b[31mwolf", 1);
  EXPECT_EQ(frame.queued, (std::vector<std::string>{"in the start", "wildcard in the start", "colour in the start"}));
  frame.queued.clear();
  // The third argument is the part of the line the triggers have already had. It is passed raw,
  // with its escape, so that the colour trigger can be judged on it as well as the plain ones.
  matcher.MatchTriggers("a \x1b[31mwolf leaps at you", 1, "a \x1b[31mwolf");
  EXPECT_EQ(frame.queued, (std::vector<std::string>{"across the cut", "after the cut"}));
  frame.queued.clear();
  matcher.MatchTriggers("a \x1b[31mwolf leaps at you", 1);
  EXPECT_EQ(frame.queued.size(), 5u) << "a line new to the triggers fires everything it holds";
}

// The escape in front is five bytes long, so in the raw line HP starts at byte 5, too late for L.
// The plain trigger fires because its offset is counted in the stripped line, where HP starts at
// 0.
TEST_F(MatcherTest, ColourAndPlainSubjectsOnOneLine) {
  table.Add(makeTrigger("C", "\x1b[31mHP", "colour"));
  table.Add(makeTrigger("L", "HP", "plain"));
  matcher.MatchTriggers("\x1b[31mHP\x1b[0m 100", 1);
  EXPECT_EQ(frame.queued, (std::vector<std::string>{"colour", "plain"}));
}

// In an alias line "_~!" parts the name from the command. The alias n answers to the command N,
// and its text is queued whole as one string, with the ';' left in. "look" names no alias and goes
// out as it stands.
TEST_F(MatcherTest, CommandNamingAnAliasRunsTheAliasIgnoringAsciiCase) {
  aliases.AddAliasEntry("n_~!north;north");
  table.Add(makeTrigger("", "door", "N"));
  table.Add(makeTrigger("", "door", "look"));
  matcher.MatchTriggers("a door opens", 1);
  EXPECT_EQ(frame.queued, (std::vector<std::string>{"north;north", "look"}));
  EXPECT_EQ(matcher.TestTriggers("a door opens", 1), "north;north");
}

// The matcher keeps each row's resolved command: every kind of alias edit,
// between lines and from a firing in the middle of one, must reach the next firing.
TEST_F(MatcherTest, AliasEditsReachTheNextFiring) {
  // Two rows that name the same alias in different case, so an edit has to reach every kept
  // command and not just the first.
  table.Add(makeTrigger("", "door", "n"));
  table.Add(makeTrigger("", "door", "N"));
  struct Step {
    const char* label;
    std::function<void()> edit;
    std::vector<std::string> queued;
  };
  // The steps build on each other: each edit works on the alias table the previous step left,
  // which is why index 0 is valid in the modify and remove steps. An alias whose command is empty
  // counts as no alias, so the trigger's own command is queued again.
  const std::vector<Step> steps = {
      {"no alias yet", [] {}, {"n", "N"}},
      {"added", [this] { aliases.AddAlias("n", "north"); }, {"north", "north"}},
      {"modified", [this] { aliases.ModifyAlias(0, "n", "east"); }, {"east", "east"}},
      {"emptied", [this] { aliases.ModifyAlias(0, "n", ""); }, {"n", "N"}},
      {"assigned", [this] { aliases.AssignLines({"N_~!west"}); }, {"west", "west"}},
      {"removed", [this] { aliases.RemoveAlias(0); }, {"n", "N"}},
      {"added again then cleared", [this] { aliases.AddAlias("n", "up"); aliases.Clear(); }, {"n", "N"}},
  };
  for (const Step& step : steps) {
    step.edit();
    frame.queued.clear();
    matcher.MatchTriggers("a door", 1);
    EXPECT_EQ(frame.queued, step.queued) << step.label;
    EXPECT_EQ(matcher.TestTriggers("a door", 1), step.queued.front()) << step.label;
  }
  aliases.AddAlias("n", "north");
  matcher.MatchTriggers("a door", 1);  // both rows resolved and kept
  frame.queued.clear();
  // The hook edits the alias while the first row's command is being queued. That row had already
  // been resolved to north; the second row was resolved by the line before, so using its kept
  // command would queue north twice. The size check keeps index 0 in range.
  frame.onQueue = [this] { if (aliases.size() == 1) aliases.ModifyAlias(0, "n", "south"); };
  matcher.MatchTriggers("a door", 1);
  EXPECT_EQ(frame.queued, (std::vector<std::string>{"north", "south"})) << "an edit by the first firing";
}

// A matching row with an empty command queues nothing and does not end the search: TestTriggers
// goes on to the next row and answers "open door". When no row matches, its answer is the empty
// string.
TEST_F(MatcherTest, EmptyCommandFiresNothingAndTestPassesOverIt) {
  table.Add(makeTrigger("", "door", ""));
  table.Add(makeTrigger("", "door", "open door"));
  matcher.MatchTriggers("door", 1);
  EXPECT_EQ(frame.queued, (std::vector<std::string>{"open door"}));
  EXPECT_EQ(matcher.TestTriggers("door", 1), "open door");
  EXPECT_EQ(matcher.TestTriggers("window", 1), "");
}

// The queue is not cleared between the lines, so it gathers the result of all three: "one",
// nothing while the row is disabled, then "two". The replacing record comes from makeTrigger and
// so brings its own enabled flag of 1 to row 0.
TEST_F(MatcherTest, TableEditsBetweenLinesAreSeen) {
  table.Add(makeTrigger("", "door", "one"));
  matcher.MatchTriggers("door", 1);
  table.SetEnabled(0, false);
  matcher.MatchTriggers("door", 1);
  table.Replace(0, makeTrigger("", "gate", "two"));
  matcher.MatchTriggers("gate", 1);
  EXPECT_EQ(frame.queued, (std::vector<std::string>{"one", "two"}));
}

// All five rows match "x", but the hook empties the table while c0 is being queued. The matcher
// has to notice this before it goes on to c1, since the rows it was walking are gone. The second
// line then finds an empty table, so the count stays at 1.
TEST_F(MatcherTest, TableChangedWhileFiringStopsTheLineSafely) {
  for (int i = 0; i < 5; ++i) table.Add(makeTrigger("", "x", "c" + std::to_string(i)));
  frame.onQueue = [this] { table.Clear(); };
  matcher.MatchTriggers("x", 1);
  EXPECT_EQ(frame.queued, (std::vector<std::string>{"c0"}));
  frame.onQueue = nullptr;
  matcher.MatchTriggers("x", 1);
  EXPECT_EQ(frame.queued.size(), 1u);
}

TEST(StripAnsi, Sequences) {
  EXPECT_EQ(StripAnsi("\x1b[1;31mred\x1b[0m plain"), "red plain");
  // A line of nothing but sequences strips to the empty string. The matcher fires nothing on such
  // a line, colour triggers included, as the table of cases shows.
  EXPECT_EQ(StripAnsi("\x1b[1;31m\x1b[0m"), "");
  // An ESC not followed by '[' stays.
  EXPECT_EQ(StripAnsi("a\x1b" "b"), "a\x1b" "b");
  // A sequence without its 'm' leaves the whole line as it was.
  EXPECT_EQ(StripAnsi("\x1b[1mok\x1b[31"), "\x1b[1mok\x1b[31");
  EXPECT_EQ(StripAnsi(gbk(u8"\x1b[32m你好\x1b[0m")), gbk(u8"你好"));
}

// The subject comes first, the pattern second, and the whole subject has to be used up: an empty
// pattern matches the empty subject alone, while '*' may stand for no bytes at all.
TEST(MatchWildcard, Rules) {
  EXPECT_TRUE(MatchWildcard("", ""));
  EXPECT_FALSE(MatchWildcard("a", ""));
  EXPECT_TRUE(MatchWildcard("", "*"));
  EXPECT_TRUE(MatchWildcard("abc", "***"));
  EXPECT_TRUE(MatchWildcard("abc", "a**c"));
  EXPECT_FALSE(MatchWildcard("ab", "a?c"));
  EXPECT_TRUE(MatchWildcard("abc", "a?c"));
  EXPECT_FALSE(MatchWildcard("aXbXc", "a*b*d"));
  // The head a and the tail d are fixed at the two ends, and the b between the stars may be either
  // of the two in the middle. "aXbXc" above fails at its tail, because it ends in c.
  EXPECT_TRUE(MatchWildcard("a-b-c-b-d", "a*b*d"));
  // Head and tail may not overlap.
  EXPECT_FALSE(MatchWildcard("aba", "ab*ba"));
  EXPECT_TRUE(MatchWildcard("abba", "ab*ba"));
  // A lead byte before a byte that cannot end a character stands alone, so
  // the ',' after it starts a character of its own and can be matched.
  EXPECT_TRUE(MatchWildcard("\x81,x", "*,x"));
  // Both pieces around the comma are empty and empty pieces are passed over, so no pattern is left
  // to match. Taken as patterns they would not match "abc" either.
  EXPECT_FALSE(MatchWildcardList("abc", ","));
  EXPECT_TRUE(MatchWildcardList("abc", "x*,a*"));
}

}  // namespace
}  // namespace velko

namespace velko {
namespace {

// The matcher skips work with byte-pair filters and a compact view of the
// table; over many random triggers and lines it must fire exactly what the
// plain rules fire.
TEST_F(MatcherTest, FiltersNeverChangeWhatFires) {
  // Chosen to collide: "A" is also the second byte of \x81\x41, "a" and "A" differ in case, and
  // the wildcard signs and the comma turn some texts into patterns or lists while others stay
  // plain.
  const std::vector<std::string> pieces = {gbk(u8"你"), gbk(u8"死了"), gbk(u8"北"), "a", "B", "A", "b", "go", "?", "*",
                                           ",", "\x81\x41", "\x1b[31m", " ", "1"};
  // The seed is fixed, so each run builds the same triggers and lines and a failure can be
  // repeated.
  std::uint32_t seed = 12345;
  // A linear congruential step; the unsigned product wraps modulo 2^32 by definition. The low bits
  // of such a generator repeat after short periods, so bits 16 to 30 are used, giving 0 to 32767.
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
  auto randomText = [&](int maxPieces) {
    std::string t;
    for (int n = 1 + static_cast<int>(next() % maxPieces); n > 0; --n) t += pieces[next() % pieces.size()];
    return t;
  };
  std::vector<TriggerRecord> records;
  for (int i = 0; i < 300; ++i) {
    std::string flags;
    if (next() % 4 == 0) flags += 'L';
    if (next() % 6 == 0) flags += 'C';
    // The command carries the row number, so comparing the queues checks which rows fired and in
    // what order, not merely how many.
    records.push_back(makeTrigger(flags, randomText(4), "c" + std::to_string(i)));
  }
  table.Assign(records);
  for (int n = 0; n < 400; ++n) {
    const std::string line = randomText(10);
    // From here to the comparison the rules are spelled out row by row with no shortcut. A line
    // that strips to nothing expects an empty queue, whatever its raw bytes hold.
    const std::string plain = StripAnsi(line);
    std::vector<std::string> expected;
    if (!plain.empty()) {
      // Raw and stripped text have different lengths, so each needs its own marks of where
      // characters begin. The subjects below point into these vectors, which therefore have to
      // live through the whole loop.
      std::vector<std::uint8_t> plainStarts, rawStarts;
      MarkCharStarts(plain, plainStarts);
      MarkCharStarts(line, rawStarts);
      for (const TriggerRecord& r : records) {
        GbkSubject s = r.colour ? GbkSubject{line, rawStarts.data()} : GbkSubject{plain, plainStarts.data()};
        // Stays true for wildcard texts, which have no offset to judge. For a plain text the first
        // aligned find decides.
        bool atStart = true;
        if (IsWildcardText(r.text())) {
          if (!MatchWildcardList(s, r.text())) continue;
        } else {
          std::size_t at = FindAligned(s, r.text());
          if (at == std::string_view::npos) continue;
          atStart = at <= 4;
        }
        if (r.lineStart && !atStart) continue;
        expected.emplace_back(r.command());
      }
    }
    frame.queued.clear();
    // No record here has the side-window or location flag, so source 1 is the one whose rows can
    // fire.
    matcher.MatchTriggers(line, 1);
    ASSERT_EQ(frame.queued, expected) << line;
  }
}

}  // namespace
}  // namespace velko
