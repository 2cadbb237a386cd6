// Scripts written for VBScript give VBScript's results: each row is a short
// script and what it prints, as Microsoft's documentation and engine give it.
#include <gtest/gtest.h>

#include "automation/script/script_test_support.h"

namespace velko::test {
namespace {

class ConformanceTest : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(ConformanceTest, PrintsWhatVBScriptPrints) {
  FixedClock clock;
  RunOptions options;
  options.clock = &clock;
  ScriptRun run = runScript(GetParam().script, options);
  EXPECT_TRUE(run.ok) << run.report;
  EXPECT_EQ(run.output, GetParam().expected);
}

// Each script traps its error and prints Err.Number.
#define TRAPPED(statement) "On Error Resume Next\n" statement "\nOut.Print Err.Number"

INSTANTIATE_TEST_SUITE_P(ErrorNumbers, ConformanceTest, ::testing::Values(
    ScriptCase{TRAPPED("x = Replace(Null, \"x\", \"y\")"), "94\n"},
    ScriptCase{TRAPPED("x = Replace(\"abc\", Null, \"y\")"), "94\n"},
    ScriptCase{TRAPPED("x = Join(Null)"), "94\n"},
    ScriptCase{TRAPPED("x = Mid(\"t\", \"a\", Null)"), "94\n"},
    ScriptCase{TRAPPED("x = Mid(\"t\", \"a\")"), "13\n"},
    ScriptCase{TRAPPED("x = Weekday(Now, 10)"), "5\n"},
    ScriptCase{TRAPPED("x = Split(\"a-b\", \"-\", -1, 2)"), "5\n"},
    ScriptCase{TRAPPED("s = \"abc\"\nx = InStr(2, s, s, 10)"), "5\n"},
    ScriptCase{TRAPPED("x = StrComp(\"a\", \"b\", 3)"), "5\n"},
    ScriptCase{TRAPPED("x = DateSerial(10000, 1, 1)"), "5\n"},
    ScriptCase{TRAPPED("x = DateSerial(9999, 13, 1)"), "5\n"},
    ScriptCase{"On Error Resume Next\nErr.Raise 1, \"abc\"\nOut.Print Err.Number & \"|\" & Err.Source",
               "1|abc\n"},
    ScriptCase{"On Error Resume Next\nErr.Raise 1000, \"Mine\", \"bad thing\"\n"
               "Out.Print Err.Number & \"|\" & Err.Source & \"|\" & Err.Description",
               "1000|Mine|bad thing\n"},
    ScriptCase{TRAPPED("Err.Raise &h8007000E&"), "7\n"},
    ScriptCase{TRAPPED("Err.Raise &h800A000D&"), "13\n"},
    ScriptCase{TRAPPED("Err.Raise &h80070057&"), "5\n"},
    ScriptCase{TRAPPED("Err.Raise vbObjectError + 7"), "-2147221497\n"}));

}  // namespace
}  // namespace velko::test
