// What a broken or runaway script gets: the VBScript error number, the line,
// one terminal line of report, and never a crash.
#include <gtest/gtest.h>

#include <random>

#include "automation/script/script_test_support.h"

namespace velko::test {
namespace {

// Pairs a faulty script with the error it must end in. The tables feed such cases to one
// parameterized test, which checks number, line and the start of the report; the separate tests
// after them cover the report's exact text, the statement and time limits, and random input.
// Limits are reached through RunOptions, with clocks that advance when read, so no test has to
// wait in real time.
struct ErrorCase {
  const char* script;
  int number;
  // Counted from 1. For a block that is left open it is the line where the text ends: "If x
  // Then\nx = 1\n" gives 3, because the final newline begins an empty third line, while "Do\nx =
  // 1" gives 2.
  int line;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ErrorCase. With it a failing row is shown as its script instead of as the raw bytes of the
// struct.
void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.script; }

// Stateless, and shared by the Syntax, Runtime, UnsizedArray and Resources tables, so a new group
// of errors needs only another instantiation.
class ScriptErrorTest : public ::testing::TestWithParam<ErrorCase> {};

// The two ASSERTs must come before the EXPECTs: they leave the test when there is no failure to
// look at, and the lines below dereference it.
TEST_P(ScriptErrorTest, StopsWithNumberAndLine) {
  const ErrorCase& c = GetParam();
  ScriptRun run = runScript(c.script);
  ASSERT_FALSE(run.ok);
  ASSERT_TRUE(run.failure);
  EXPECT_EQ(run.failure->number, c.number) << run.report;
  EXPECT_EQ(run.failure->line, c.line) << run.report;
  // Searching backwards from position 0 can match only at the very start, so this is a "starts
  // with" check. It holds for syntax and runtime errors alike.
  EXPECT_EQ(run.report.rfind("脚本错误", 0), 0u);
}

INSTANTIATE_TEST_SUITE_P(Syntax, ScriptErrorTest, ::testing::Values(
    ErrorCase{"x = 1 +", 1023, 1},
    ErrorCase{"x = 1\nx = \"abc", 1033, 2},
    ErrorCase{"If x Then\nx = 1\n", 1014, 3},
    ErrorCase{"For i = 1 To\nNext", 1023, 1},
    ErrorCase{"For i = 1 To 2\nx = 1", 1020, 2},
    ErrorCase{"Do\nx = 1", 1019, 2},
    ErrorCase{"While True\nx = 1", 1018, 2},
    ErrorCase{"x = 1\nExit For", 1039, 2},
    ErrorCase{"x = 1 2", 1025, 1},
    ErrorCase{"If x Then y = 1 Else z = 2 w", 1025, 1},
    ErrorCase{"x = (1 + 2", 1006, 1},
    ErrorCase{"Sub S()\nx = 1", 1016, 2},
    ErrorCase{"Select Case x\nCase 1\nx = 2\n", 1014, 4},
    ErrorCase{"Sub S(a, b)\nEnd Sub\nS(1, 2)", 1044, 3},
    ErrorCase{"x = 1 $ 2", 1032, 1},
    ErrorCase{"Dim 5", 1010, 1},
    ErrorCase{"x = 1\nOption Explicit", 1042, 2},
    // A procedure defined twice is no error (the last wins); a class member is.
    ErrorCase{"Class C\nPublic X\nPublic X\nEnd Class", 1041, 3},
    ErrorCase{"Class C\nSub S\nEnd Class", 1016, 3},
    ErrorCase{"Class C\nPublic X\nEnd Sub", 1047, 3},
    ErrorCase{"Class C\nPublic Property Get P\nEnd Function\nEnd Class", 1050, 3},
    ErrorCase{"With Out\nOut.Print 1\nEnd If", 1052, 3},
    ErrorCase{"Sub S\nProperty Get P\nEnd Property\nEnd Sub", 1002, 2}));

INSTANTIATE_TEST_SUITE_P(Runtime, ScriptErrorTest, ::testing::Values(
    ErrorCase{"Dim a(2)\na(5) = 1", 9, 2},
    ErrorCase{"a = Array(1)\nx = a(1)", 9, 2},
    ErrorCase{"Dim m(1, 1)\nx = m(1)", 9, 2},
    ErrorCase{"x = 1\ny = \"a\" * 2", 13, 2},
    ErrorCase{"Set x = 5", 424, 1},
    ErrorCase{"x = 5\nx.Foo", 424, 2},
    ErrorCase{"Set o = Nothing\no.Print 1", 91, 2},
    ErrorCase{"Out.Nope 1", 438, 1},
    ErrorCase{"Foo 1", 13, 1},
    ErrorCase{"x = Foo(1)", 13, 1},
    ErrorCase{"x = 1 / 0", 11, 1},
    ErrorCase{"Dim a(1)\nReDim a(3)", 10, 2},
    ErrorCase{"Function F(n)\nF = F(n + 1)\nEnd Function\nx = F(1)", 28, 2},
    ErrorCase{"Option Explicit\nDim y\nx = 1", 500, 3},
    ErrorCase{"Option Explicit\nOut.Print zz", 500, 2},
    ErrorCase{"Const c = 1\nc = 2", 501, 2},
    ErrorCase{"Err.Raise 1000, \"me\", \"boom\"", 1000, 1},
    ErrorCase{"Sub S(a)\nEnd Sub\nS", 450, 3},
    ErrorCase{"x = Left(\"a\")", 450, 1},
    ErrorCase{"x = Mid(\"abc\", 0)", 5, 1},
    ErrorCase{"x = CInt(\"abc\")", 13, 1},
    ErrorCase{"For Each x In 5\nNext", 451, 1},
    ErrorCase{"Set x = CreateObject(\"WScript.Shell\")", 429, 1},
    ErrorCase{"Set d = CreateObject(\"Scripting.Dictionary\")\nd.Add 1, 1\nd.Add 1, 2", 457, 3},
    ErrorCase{"Set d = CreateObject(\"Scripting.Dictionary\")\nd.Remove \"x\"", 32811, 2},
    ErrorCase{"Sub Bad()\n  y = 1 / 0\nEnd Sub\nBad", 11, 2},
    ErrorCase{"On Error Resume Next\nOn Error GoTo 0\nx = 1 / 0", 11, 3}));

// A dynamic array before its ReDim has no element at all: every way of naming
// one is "subscript out of range", never a read outside the array.
INSTANTIATE_TEST_SUITE_P(UnsizedArray, ScriptErrorTest, ::testing::Values(
    ErrorCase{"Dim a()\nx = a()", 9, 2},
    ErrorCase{"Dim a()\na() = 5", 9, 2},
    ErrorCase{"Sub S(v)\nEnd Sub\nDim a()\nCall S(a())", 9, 4},
    ErrorCase{"Sub S(v)\nEnd Sub\nDim a()\nS a()", 9, 4},
    ErrorCase{"Dim a()\nOut.Print a()", 9, 2},
    ErrorCase{"Dim a()\nx = a(0)", 9, 2},
    ErrorCase{"Dim a()\nReDim a(2)\nx = a()", 9, 3},
    ErrorCase{"Dim a()\nb = a\nb() = 1", 9, 3},
    ErrorCase{"a = Array()\nx = a(0)", 9, 2},
    ErrorCase{"Function F()\nDim a()\nF = a()\nEnd Function\nx = F()", 9, 3}));

INSTANTIATE_TEST_SUITE_P(Resources, ScriptErrorTest, ::testing::Values(
    ErrorCase{"Dim a(100000000)", 7, 1},
    ErrorCase{"ReDim a(5000, 5000)", 7, 1},
    ErrorCase{"s = Space(100000000)", 14, 1},
    ErrorCase{"s = \"x\"\nFor i = 1 To 40\ns = s & s\nNext", 14, 3},
    ErrorCase{"s = String(100000000, \"a\")", 14, 1}));

// The quoted source line loses its outer blanks: the script indents `y` and leaves spaces after
// it, and the report shows neither. An undefined name is added to the description in quotes. When
// the failing line is empty, as after the lone `If x Then`, the report ends with the line number
// and no colon.
TEST(ScriptErrorReportTest, IsOneLineWithNumberDescriptionAndScriptLine) {
  ScriptRun run = runScript("x = 1\n  y = \"a\" * 2  \nz = 3");
  EXPECT_EQ(run.report, "脚本错误 13: 类型不匹配 (第 2 行: y = \"a\" * 2)");
  run = runScript("x = Foo(1)");
  EXPECT_EQ(run.report, "脚本错误 13: 类型不匹配: 'Foo' (第 1 行: x = Foo(1))");
  run = runScript("If x Then\n");
  EXPECT_EQ(run.report, "脚本错误 1014: 缺少 'End' (第 2 行)");
}

// In UTF-8 each 中 takes three bytes, so the script line is 5 + 180 + 5 = 190 bytes long. The 83
// allowed bytes are enough for the 5 opening bytes, 25 whole characters and the three dots.
TEST(ScriptErrorReportTest, LongLinesAreCutOnACharacterBoundary) {
  std::string line = "x = \"";
  for (int i = 0; i < 60; ++i) line += "中";
  line += "\" * 2";
  ScriptRun run = runScript(line);
  ASSERT_TRUE(run.failure);
  EXPECT_EQ(run.failure->number, 13);
  EXPECT_LE(run.failure->lineText.size(), 83u);
  // The dots must follow a whole character directly. If the cut fell inside one, its leftover
  // bytes would stand between the last 中 and the dots, and this search would find nothing.
  EXPECT_NE(run.report.find("中...)"), std::string::npos) << run.report;
}

// Output printed before the error is kept in the result, so a caller gets both the partial output
// and the failure.
TEST(ScriptErrorReportTest, ErrorStopsTheRestOfTheScript) {
  ScriptRun run = runScript("Out.Print 1\nx = 1 / 0\nOut.Print 2");
  EXPECT_EQ(run.output, "1\n");
  ASSERT_TRUE(run.failure);
  EXPECT_EQ(run.failure->number, 11);
}

TEST(ScriptErrorReportTest, SyntaxErrorRunsNothing) {
  ScriptRun run = runScript("Out.Print 1\nx = (");
  EXPECT_EQ(run.output, "");
  ASSERT_TRUE(run.failure);
  EXPECT_TRUE(run.failure->syntax);
}

// Only the statement limit is changed; the clock, the time limit and the other options keep their
// defaults.
RunOptions withStatementLimit(std::uint64_t n) {
  RunOptions options;
  options.limits.maxStatements = n;
  return options;
}

// Each script loops in a different way: with an empty body, with work, with errors skipped by
// Resume Next, inside a nested call, and with a Step of 0 that never moves `i` towards its end.
// The Resume Next row matters most: if a limit could be skipped like an ordinary error, that loop
// would go on.
TEST(ScriptLimitTest, StatementLimitStopsEndlessLoops) {
  for (const char* script : {"Do\nLoop", "Do\nx = x + 1\nLoop", "While True\nWend",
                             "On Error Resume Next\nDo\nx = 1 / 0\nLoop",
                             "Sub S()\nS2\nEnd Sub\nSub S2()\nDo : Loop\nEnd Sub\nS",
                             "For i = 1 To 2 Step 0\nNext"}) {
    ScriptRun run = runScript(script, withStatementLimit(10000));
    ASSERT_TRUE(run.failure) << script;
    // `stopped` marks a run ended by a limit. Such a report has a colon right after its opening
    // words where an ordinary error has its number.
    EXPECT_TRUE(run.failure->stopped) << script;
    // The number in this text is the limit passed to withStatementLimit above, so the two have to
    // be changed together.
    EXPECT_EQ(run.report.rfind("脚本错误: 脚本执行的语句超过 10000 条, 已被停止", 0), 0u) << run.report;
  }
}

// One assignment in each of 100 passes, plus the print, stays below 250 even if every pass counts
// as two statements. The sum is 100 * 101 / 2 = 5050.
TEST(ScriptLimitTest, ScriptUnderTheLimitRunsToTheEnd) {
  ScriptRun run = runScript("For i = 1 To 100\nx = x + i\nNext\nOut.Print x", withStatementLimit(250));
  EXPECT_TRUE(run.ok) << run.report;
  EXPECT_EQ(run.output, "5050\n");
}

TEST(ScriptLimitTest, TimeLimitStopsAScriptThatOnlyWaits) {
  // Each Out.Tick stands for a host call that waited a second.
  class TickingClock : public FixedClock {
   public:
    // Time moves only when it is read, by a full second, so about sixty reads use up the limit and
    // the test itself takes almost no time.
    std::int64_t monotonicMs() const override { return m_ms += 1000; }
    // Mutable because the overridden method is const but has to advance the count.
    mutable std::int64_t m_ms = 0;
  } clock;
  RunOptions options;
  // The options hold only a pointer, so the clock has to live until runScript returns.
  options.clock = &clock;
  options.limits.maxMilliseconds = 60'000;
  ScriptRun run = runScript("Do\nOut.Tick\nLoop", options);
  ASSERT_TRUE(run.failure);
  EXPECT_TRUE(run.failure->stopped);
  // The full text is compared, so the report must name the line that was running. A limit of
  // 60,000 ms is written as 60 seconds.
  EXPECT_EQ(run.report, "脚本错误: 脚本运行超过 60 秒, 已被停止 (第 2 行: Out.Tick)");
}

// Error 9 from an array without elements is an ordinary runtime error, unlike a limit: Resume Next
// skips the assignment and the script prints its second line.
TEST(ScriptLimitTest, UnsizedArrayErrorIsCaughtByResumeNext) {
  EXPECT_EQ(outputOf("On Error Resume Next\nDim a()\nx = a()\nOut.Print Err.Number\nOut.Print \"on\""), "9\non\n");
}

// One statement that works on long strings must still stop near the time
// limit: every clock read advances a millisecond, and the limit is 20 ms, so
// only a built-in that looks at the clock while it works can stop in time.
TEST(ScriptLimitTest, TimeLimitStopsOneLongStatement) {
  class SteppingClock : public FixedClock {
   public:
    std::int64_t monotonicMs() const override { return ++m_ms; }
    mutable std::int64_t m_ms = 0;
  };
  // Each call works through or builds three million characters in a single statement, so a check
  // made only between statements would come too late. Split would make 3,000,001 parts, and the
  // last row uses a character of several bytes.
  for (const char* script : {"s = Replace(String(3000000, \"a\"), \"a\", \"bc\")",
                             "a = Split(String(3000000, \",\"), \",\")",
                             "n = InStrRev(String(3000000, \"a\"), \"a\", -1)",
                             "s = String(3000000, \"中\")"}) {
    // A new clock for each script starts the count at 0, so the bound checked below covers one run
    // only.
    SteppingClock clock;
    RunOptions options;
    options.clock = &clock;
    options.limits.maxMilliseconds = 20;
    ScriptRun run = runScript(script, options);
    ASSERT_TRUE(run.failure) << script;
    EXPECT_TRUE(run.failure->stopped) << script;
    EXPECT_EQ(run.failure->line, 1) << run.report;
    // A limit below one second is written in milliseconds.
    EXPECT_EQ(run.report.rfind("脚本错误: 脚本运行超过 20 毫秒, 已被停止", 0), 0u) << run.report;
    // The clock counts its own reads, so this bounds how often the built-in still looked at it
    // after the limit: going from 20 to 200 would take another 180 reads.
    EXPECT_LT(clock.m_ms, 200) << script;
  }
}

// Error 28 is also what endless recursion gives at run time; here it comes from nesting in the
// text. The 2000 Ifs are never closed, so the depth error has to be raised before the parser
// reaches the end and could report the missing End (1014).
TEST(ScriptRobustnessTest, DeepNestingIsAnErrorNotACrash) {
  std::string parens = "x = " + std::string(5000, '(') + "1" + std::string(5000, ')');
  EXPECT_EQ(runScript(parens).failure->number, 28);
  std::string minus = "x = " + std::string(5000, '-') + "1";
  EXPECT_EQ(runScript(minus).failure->number, 28);
  std::string ifs;
  for (int i = 0; i < 2000; ++i) ifs += "If True Then\n";
  EXPECT_EQ(runScript(ifs).failure->number, 28);
}

// Random token soup: whatever the parser and interpreter are fed, they answer
// with a result. Bounded in count and in statements per run.
TEST(ScriptRobustnessTest, TokenSoupNeverCrashes) {
  // The newline is listed twice to make it twice as likely, which gives more separate statements.
  // The lone quote, `#`, `_` and `?` are there to upset the lexer.
  const char* vocabulary[] = {
      "x", "y", "a", "Out", ".", "Print", "(", ")", ",", "=", "+", "-", "*", "/", "\\", "^", "&", "<", ">",
      "<>", "1", "0", "2.5", "\"s\"", "\"中\"", "If", "Then", "Else", "ElseIf", "End", "For", "To", "Step",
      "Next", "Each", "In", "Do", "Loop", "While", "Until", "Wend", "Select", "Case", "Is", "Sub", "Function",
      "Exit", "Call", "Dim", "ReDim", "Preserve", "Const", "Set", "Nothing", "Null", "Empty", "True", "Not",
      "And", "Or", "Mod", "On", "Error", "Resume", "GoTo", ":", "\n", "\n", "_", "'", "Array", "Len", "Mid",
      "Split", "UBound", "Err", "Raise", "#2024-1-1#", "&H1F", "Rem", "Option", "Explicit", "Randomize",
      "Erase", "ByRef", "ByVal", "Class", "With", "New", "Me", "#", "\"", "?", "@"};
  // The fixed seed repeats the same scripts on each run with one standard library. The generator's
  // numbers are laid down by the C++ standard, but those of the distributions are not, so another
  // library may build other scripts.
  std::mt19937 random(20240105);
  // The range includes both ends, so the highest index is the size minus one.
  std::uniform_int_distribution<std::size_t> pick(0, std::size(vocabulary) - 1);
  std::uniform_int_distribution<int> length(1, 60);
  int failed = 0;
  for (int i = 0; i < 3000; ++i) {
    std::string script;
    for (int n = length(random); n > 0; --n) {
      script += vocabulary[pick(random)];
      // Without a space in about a third of the cases, neighbours merge into new tokens: "x" and
      // "1" become `x1`, "End" and "If" become `EndIf`.
      script += (random() % 3 == 0) ? "" : " ";
    }
    // Random text can form an endless loop, for instance `Do` followed by `Loop`. The limit turns
    // that into a stopped run.
    ScriptRun run = runScript(script, withStatementLimit(5000));
    if (run.ok) continue;
    ++failed;
    ASSERT_TRUE(run.failure) << script;
    // A run ended by a limit need not have an error number; any other failure must have one.
    EXPECT_TRUE(run.failure->stopped || run.failure->number != 0) << script;
    EXPECT_EQ(run.report.rfind("脚本错误", 0), 0u) << script;
  }
  // Guards the test itself: if no script had failed, the checks in the loop would not have run
  // once.
  EXPECT_GT(failed, 0);
}

// The same over objects: a class with a default property and a
// Class_Terminate, a Dictionary and a RegExp, poked at at random.
TEST(ScriptRobustnessTest, ObjectSoupNeverCrashes) {
  // Gives the random words real objects to act on. `P` takes an argument and is the default
  // property, so `o(1)` reaches its Get and an assignment to `o(1)` its Let. Class_Terminate reads
  // a member through `Me` while the object is going away. As a syntax error runs nothing, only
  // scripts that parse as a whole get as far as these objects.
  const std::string prelude =
      "Class C\nPublic V, W\nPublic Default Property Get P(i)\nP = i\nEnd Property\n"
      "Property Let P(i, v)\nV = v\nEnd Property\nSub Class_Terminate\nW = Me.V\nEnd Sub\nEnd Class\n"
      "Set o = New C\nSet d = CreateObject(\"Scripting.Dictionary\")\nSet re = New RegExp\n";
  // Holds both a valid pattern, "\d+", and "a(", whose group is never closed, so that the regular
  // expression's error path is reached too.
  const char* vocabulary[] = {
      "o", "d", "re", "x", ".", "V", "W", "P", "Add", "Item", "Keys", "Items", "Count", "Remove", "Key",
      "Pattern", "Global", "Execute", "Test", "Replace", "SubMatches", "FirstIndex", "Value", "(", ")", ",",
      "=", "Set", "New", "C", "RegExp", "Nothing", "Me", "With", "End", "For", "Each", "In", "Next", "If",
      "Then", "Is", "&", "\n", "\n", ":", "0", "1", "-1", "\"a(\"", "\"\\d+\"", "\"k\"", "Out.Print",
      "On Error Resume Next", "Dim", "ReDim", "Class", "Property", "Get"};
  std::mt19937 random(20240106);
  std::uniform_int_distribution<std::size_t> pick(0, std::size(vocabulary) - 1);
  std::uniform_int_distribution<int> length(1, 40);
  for (int i = 0; i < 3000; ++i) {
    std::string script = prelude;
    for (int n = length(random); n > 0; --n) {
      script += vocabulary[pick(random)];
      script += (random() % 3 == 0) ? "" : " ";
    }
    ScriptRun run = runScript(script, withStatementLimit(5000));
    if (run.ok) continue;
    ASSERT_TRUE(run.failure) << script;
    EXPECT_EQ(run.report.rfind("脚本错误", 0), 0u) << script;
  }
}

}  // namespace
}  // namespace velko::test
