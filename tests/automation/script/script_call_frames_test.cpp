// Calls reuse their frames, operators read variables in place and integers
// take a short path: what a script sees must be what it saw before.
#include <gtest/gtest.h>

#include "automation/script/script_test_support.h"

namespace velko::test {
namespace {

using Case = NamedScriptCase;

class CallFrameTest : public ::testing::TestWithParam<Case> {};

TEST_P(CallFrameTest, PrintsExpectedOutput) {
  const Case& c = GetParam();
  EXPECT_EQ(outputOf(c.script), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Frames, CallFrameTest, ::testing::Values(
  // The tenth local lives past the frame's own slots; a name first met in
  // the same argument list adds a slot while the reference is held.
  Case{"ByRefBeyondInlineSlots",
       "Sub Bump(x, y)\n  x = x + 1\n  y = 7\nEnd Sub\n"
       "Sub Main\n  Dim a1, a2, a3, a4, a5, a6, a7, a8, a9, a10\n  a10 = 1\n"
       "  Bump a10, fresh\n  Out.Print a10 & \" \" & fresh\nEnd Sub\nMain\n",
       "2 7\n"},
  // A reused frame starts empty: nothing of the previous call is left.
  Case{"NoLeftoverFromLastCall",
       "Sub P(first)\n  Dim b1, b2, b3, b4, b5, b6, b7, b8, b9\n"
       "  If first Then leftover = 5 : b9 = 9 : shortLived = 1\n"
       "  Out.Print \"[\" & leftover & b9 & shortLived & \"]\"\nEnd Sub\nP True\nP False\n",
       "[591]\n[]\n"},
  // Procedures of different layouts take turns with the same frame, one of
  // them too big for the frame's own slots: each finds its own names.
  Case{"ProceduresTakeTurnsWithAFrame",
       "Function F(a, b)\n  Dim t\n  t = a * 10\n  F = t + b\nEnd Function\n"
       "Function G(x)\n  G = x & \"!\"\nEnd Function\n"
       "Function Big(p)\n  Dim c1, c2, c3, c4, c5, c6, c7, c8, c9\n  c9 = p + 1\n  Big = c9 & c1\nEnd Function\n"
       "For i = 1 To 3\n  r = r & F(i, 1) & G(i) & Big(i) & \" \"\nNext\nOut.Print r\n",
       "111!2 212!3 313!4 \n"},
  Case{"RecursionDepths",
       "Function Fib(n)\n  If n < 2 Then Fib = n Else Fib = Fib(n - 1) + Fib(n - 2)\nEnd Function\n"
       "Out.Print Fib(15)\n",
       "610\n"},
  // The frame that held the last reference is being emptied when
  // Class_Terminate calls a function: that call gets a frame of its own.
  Case{"TerminateCallsWhileFrameEmpties",
       "Class T\n  Private Sub Class_Terminate\n    Out.Print \"bye \" & Twice(21)\n  End Sub\nEnd Class\n"
       "Function Twice(v)\n  Twice = v * 2\nEnd Function\n"
       "Sub Make\n  Dim t\n  Set t = New T\n  Out.Print \"made\"\nEnd Sub\nMake\nOut.Print \"after\"\n",
       "made\nbye 42\nafter\n"}),
  [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Operands, CallFrameTest, ::testing::Values(
  // The left operand is read before the right one changes it.
  Case{"LeftReadBeforeRightChangesIt",
       "Function Inc(v)\n  v = v + 10\n  Inc = 1\nEnd Function\nx = 5\nx = x + Inc(x)\nOut.Print x\n",
       "6\n"},
  Case{"ConcatOfItself", "s = \"ab\"\ns = s & s & s\nOut.Print s\n", "ababab\n"},
  // Subscripts are held in place up to four; a fifth and the one-dimension
  // road find the same elements and refuse the same out-of-range ones.
  Case{"SubscriptsOfManyDimensions",
       "Dim a(2, 1, 1, 1, 3)\na(2, 1, 0, 1, 3) = \"x\" : a(0, 0, 0, 0, 1) = 7\n"
       "Out.Print a(2, 1, 0, 1, 3) & a(0, 0, 0, 0, 1) & \"[\" & a(2, 1, 1, 1, 3) & \"]\"\n"
       "On Error Resume Next\nx = a(2, 1, 0, 1, 4) : Out.Print Err.Number : Err.Clear\n"
       "x = a(2, 1, 0, 1) : Out.Print Err.Number\n",
       "x7[]\n9\n9\n"},
  Case{"OneDimensionBounds",
       "Dim b(3)\ni = 3 : b(i) = \"end\" : b(CLng(0)) = \"start\" : Out.Print b(0) & b(3.4)\n"
       "On Error Resume Next\nx = b(-1) : Out.Print Err.Number : Err.Clear\nx = b(4) : Out.Print Err.Number : Err.Clear\n"
       "x = b(1, 1) : Out.Print Err.Number\n",
       "startend\n9\n9\n9\n"},
  // The array being replaced holds the value that replaces it.
  Case{"ValueOwnedByOldValue", "a = Array(Array(1, 2), 3)\na = a(0)\nOut.Print a(1)\n", "2\n"},
  Case{"AppendNumbers",
       "s = \"n\"\ns = s & -5 & CLng(-2147483647 - 1) & 2.5 & True\nOut.Print s\n",
       "n-5-21474836482.5True\n"}),
  [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Integer stays Integer while it fits, then Long, then Double; Mod and \ of
// Integers give Integer, of a Long give Long.
INSTANTIATE_TEST_SUITE_P(IntegerTypes, CallFrameTest, ::testing::Values(
  Case{"IntegerResults",
       "Out.Print TypeName(1 + 1) & \" \" & TypeName(32767 + 1) & \" \" & TypeName(2147483647 + 1)\n"
       "Out.Print TypeName(CLng(5) + 1) & \" \" & TypeName(CLng(5) - 4) & \" \" & TypeName(-32767 - 1)\n"
       "Out.Print TypeName(CInt(7) Mod CInt(3)) & \" \" & TypeName(7 Mod CLng(3)) & \" \" & (7 Mod CLng(3))\n"
       "Out.Print TypeName(181 * 181) & \" \" & TypeName(182 * 182) & \" \" & (-7 Mod 3) & \" \" & (7 \\ -2)\n",
       "Integer Long Double\nLong Long Integer\nInteger Long 1\nInteger Long -1 -3\n"},
  // The same with variables, read where they are.
  Case{"IntegerVariables",
       "i = CInt(32767) : m = CInt(-32768) : l = 2147483647 : t = \"4\"\n"
       "Out.Print TypeName(i + 1) & \" \" & TypeName(m - 1) & \" \" & TypeName(l + l) & \" \" & (l + l)\n"
       "j = CInt(2) : Out.Print TypeName(j + j) & \" \" & TypeName(t + j) & \" \" & (t + j) & \" \" & (j - l)\n",
       "Long Long Double 4294967294\nInteger Double 6 -2147483645\n"},
  Case{"IntegerComparisons",
       "Out.Print (CLng(3) < 5) & \" \" & (32767 = CLng(32767)) & \" \" & (-1 > 0) & \" \" & (2 >= 2)\n",
       "True True False True\n"},
  // A sum assigned straight into its variable: whatever the variable held
  // goes, the type is the sum's, and what does not fit or is not a number
  // takes the general rules.
  Case{"SumIntoItsVariable",
       "s = \"text\" : s = 2 + 3 : Out.Print TypeName(s) & \" \" & s\n"
       "i = CInt(32767) : i = i + 1 : Out.Print TypeName(i) & \" \" & i\n"
       "l = 2147483647 : l = l + 1 : Out.Print TypeName(l) & \" \" & l\n"
       "t = \"4\" : t = t + 1 : Out.Print TypeName(t) & \" \" & t\n"
       "a = Array(1) : a = 1 - 2 : Out.Print TypeName(a) & \" \" & a\n"
       "Const k = 1\nOn Error Resume Next\nk = k + 1\nOut.Print Err.Number & \" \" & k\n",
       "Integer 5\nLong 32768\nDouble 2147483648\nDouble 5\nInteger -1\n501 1\n"},
  Case{"SumReplacesAnObject",
       "Class C\n  Sub Class_Terminate()\n    Out.Print \"gone\"\n  End Sub\nEnd Class\n"
       "Set o = New C\no = 1 + 1\nOut.Print o\n",
       "gone\n2\n"},
  // Conditions and subscripts of integer arithmetic worked out in place, and
  // what falls back to the general rules: a Null, a string, an overflow,
  // a zero divisor.
  Case{"ConditionsOfIntegers",
       "c = 0\nFor i = 1 To 9\n  If i Mod 3 = 0 Then\n    c = c + 100\n  ElseIf i Mod 3 = 1 Then\n    c = c + 1\n  End If\nNext\n"
       "Out.Print c\nj = 0\nDo While j * 2 < 7\n  j = j + 1\nLoop\nOut.Print j\n"
       "If Null = 1 Then Out.Print \"null\" Else Out.Print \"not null\"\n"
       "If \"10\" = 10 Then Out.Print \"text ten\"\n"
       "k = 2147483647\nIf k + 1 > k Then Out.Print \"wide\"\n"
       "If CInt(7) \\ 2 = CLng(3) Then Out.Print \"three\"\n",
       "303\n4\nnot null\ntext ten\nwide\nthree\n"},
  Case{"SubscriptsOfArithmetic",
       "Dim a(4)\nFor i = 0 To 9\n  a(i Mod 5) = a(i Mod 5) + i\nNext\n"
       "Out.Print a(0) & \" \" & a(4) & \" \" & a(1 + 1) & \" \" & a(9 \\ 2)\n"
       "On Error Resume Next\nz = 0\nx = a(1 \\ z) : Out.Print Err.Number : Err.Clear\n"
       "x = a(2147483647 + 1) : Out.Print Err.Number\n",
       "5 13 9 13\n11\n6\n"},
  Case{"DivisionByZeroStillRaises",
       "On Error Resume Next\nx = 5 Mod 0\nOut.Print Err.Number\nErr.Clear\nx = 5 \\ 0\nOut.Print Err.Number\n",
       "11\n11\n"}),
  [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velko::test
