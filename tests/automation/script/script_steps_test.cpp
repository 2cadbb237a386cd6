// Bodies run as flat steps, and a statement that calls a procedure enters it
// without a call of the interpreter's own: errors, Exit, loops and names must
// behave as the statements themselves do.
#include <gtest/gtest.h>

#include "automation/script/script_test_support.h"

namespace velko::test {
namespace {

using Case = NamedScriptCase;

class StepTest : public ::testing::TestWithParam<Case> {};

TEST_P(StepTest, PrintsExpectedOutput) {
  const Case& c = GetParam();
  EXPECT_EQ(outputOf(c.script), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Calls, StepTest, ::testing::Values(
  // The statement's call remembers its procedure until code given at run
  // time defines the name anew.
  Case{"ProcedureDefinedAnewByExecuteGlobal",
       "Function F(x)\n  F = \"old\"\nEnd Function\n"
       "Sub Show\n  r = F(1)\n  Out.Print r\nEnd Sub\n"
       "For i = 1 To 2\n  Show\n  r = F(0)\n  Out.Print r\n"
       "  ExecuteGlobal \"Function F(x) : F = \"\"new\"\" : End Function\"\nNext\n",
       "old\nold\nnew\nnew\n"},
  // Inside F, F(...) calls F again; F alone is its result.
  Case{"FunctionCallsItselfFromAStatement",
       "Function Count(n)\n  If n = 0 Then\n    Count = 0\n  Else\n    Count = Count(n - 1)\n"
       "    Count = Count + 1\n  End If\nEnd Function\nOut.Print Count(6)\n",
       "6\n"},
  // Each call has the state of its own For loops.
  Case{"RecursionKeepsEachCallsLoops",
       "Sub Walk(n, out)\n  Dim i\n  For i = 1 To 2\n    out = out & n\n    If n > 1 Then Walk n - 1, out\n  Next\nEnd Sub\n"
       "r = \"\"\nWalk 3, r\nOut.Print r\n",
       "32112113211211\n"},
  // A For header that runs loops of its own inside its limit.
  Case{"ForLimitCallsAFunctionWithLoops",
       "Function Limit(n)\n  For k = 1 To n\n    For m = 1 To 2 : Next\n  Next\n  Limit = n\nEnd Function\n"
       "Sub S\n  For i = 1 To Limit(3)\n    For j = 1 To Limit(2)\n      t = t & i & j & \" \"\n    Next\n  Next\n"
       "  Out.Print t\nEnd Sub\nS\n",
       "11 12 21 22 31 32 \n"},
  Case{"ArgumentsAndResultsKeepTheirTypes",
       "Function Add(a, b)\n  Add = a + b\nEnd Function\n"
       "x = Add(32767, 1) : Out.Print TypeName(x) & \" \" & x\n"
       "x = Add(1, 2) : Out.Print TypeName(x)\n"
       "x = Add(\"a\", \"b\") : Out.Print x\n"
       "x = Add(2147483647, 1) : Out.Print TypeName(x) & \" \" & x\n",
       "Long 32768\nInteger\nab\nDouble 2147483648\n"},
  Case{"SumIntoAConstantIsRefused",
       "Sub S\n  Const c = 1\n  On Error Resume Next\n  c = c + 1\n  Out.Print Err.Number & \" \" & c\nEnd Sub\nS\n",
       "501 1\n"},
  // Fields of a class are not the method's own places.
  Case{"MethodsOfAClass",
       "Class C\n  Public v\n  Function Twice(n)\n    Twice = n + n\n  End Function\n"
       "  Sub Bump()\n    v = v + 1\n  End Sub\nEnd Class\n"
       "Set o = New C\no.v = 1\no.Bump\nt = o.Twice(4)\nOut.Print o.v & \" \" & t\n",
       "2 8\n"},
  // A result no statement takes is let go (a leak under the sanitizers).
  Case{"ResultOfAFunctionCalledAsAStatement",
       "Function F()\n  F = String(100, \"x\")\nEnd Function\nF\nCall F()\nOut.Print Len(F())\n",
       "100\n"},
  // An array element passed ByRef from a statement is written back.
  Case{"ArrayElementByReference",
       "Sub Bump(n)\n  n = n + 1\nEnd Sub\nDim a(2)\na(1) = 5\nBump a(1)\nCall Bump(a(1))\nOut.Print a(1)\n",
       "7\n"}));

INSTANTIATE_TEST_SUITE_P(ErrorsAndExits, StepTest, ::testing::Values(
  // An error with no handler in the callee goes on after the calling
  // statement, in the first caller under Resume Next.
  Case{"ErrorResumesAfterTheCallingStatement",
       "Sub C\n  Err.Raise 5\n  Out.Print \"c\"\nEnd Sub\n"
       "Sub B\n  On Error Resume Next\n  C\n  Out.Print \"b \" & Err.Number\nEnd Sub\n"
       "Sub A\n  B\n  Out.Print \"a\"\nEnd Sub\nA\nOut.Print \"top\"\n",
       "b 5\na\ntop\n"},
  Case{"ErrorInTheLastStatementOfALoopGoesOnWithTheNextPass",
       "On Error Resume Next\nFor i = 1 To 3\n  Out.Print i\n  x = 1 / 0\nNext\nOut.Print Err.Number\n",
       "1\n2\n3\n11\n"},
  Case{"ExitForFromASelectCase",
       "For i = 1 To 5\n  Select Case i\n    Case 3: Exit For\n  End Select\nNext\nOut.Print i\n",
       "3\n"},
  Case{"ExitForFromASelectCaseInsideADo",
       "For i = 1 To 3\n  Do\n    Select Case i\n      Case 2: Exit For\n    End Select\n    Exit Do\n  Loop\nNext\nOut.Print i\n",
       "2\n"},
  Case{"ExitDoFromAForEach",
       "Do\n  For Each v In Array(1, 2)\n    If v = 2 Then Exit Do\n  Next\nLoop\nOut.Print v\n",
       "2\n"},
  Case{"ExitFunctionFromASelectCase",
       "Function F(x)\n  F = \"a\"\n  Select Case x\n    Case 1: F = \"b\" : Exit Function\n  End Select\n  F = \"c\"\nEnd Function\n"
       "Out.Print F(1) & F(2)\n",
       "bc\n"}));

TEST(StepRun, ReportsTheCalleesLineForAnErrorItDoesNotHandle) {
  ScriptRun run = runScript("Sub Inner\n  x = 1\n  y = 1 / 0\nEnd Sub\nSub Outer\n  Inner\nEnd Sub\nOuter\n");
  ASSERT_TRUE(run.failure);
  EXPECT_EQ(run.failure->number, 11);
  EXPECT_EQ(run.failure->line, 3);
}

// The For header, each pass, each call and each statement of the callee
// count: ten statements here.
TEST(StepRun, CountsEveryStatementOfACall) {
  const char* script = "Sub F\n  x = 1\nEnd Sub\nFor i = 1 To 3\n  F\nNext\n";
  RunOptions options;
  options.limits.maxStatements = 10;
  EXPECT_TRUE(runScript(script, options).ok);
  options.limits.maxStatements = 9;
  ScriptRun stopped = runScript(script, options);
  ASSERT_TRUE(stopped.failure);
  EXPECT_TRUE(stopped.failure->stopped);
}

// Statement calls take no room on the machine's own stack: a call depth
// far past the default stops with VBScript's error, not a crash.
TEST(StepRun, DeepRecursionOfStatementsStopsWithOutOfStackSpace) {
  RunOptions options;
  options.limits.maxCallDepth = 20000;
  ScriptRun run = runScript("Sub R(n)\n  R n + 1\nEnd Sub\nR 0\n", options);
  ASSERT_TRUE(run.failure);
  EXPECT_EQ(run.failure->number, 28);
}

}  // namespace
}  // namespace velko::test
