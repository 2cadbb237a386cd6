// A name remembers where it was found (a place in the frame of a call, a
// script-level variable): what it finds must be what a fresh search finds,
// whatever the calls before it left behind.
#include <gtest/gtest.h>

#include "automation/script/script_test_support.h"

namespace velko::test {
namespace {

using Case = NamedScriptCase;

class NameSlotTest : public ::testing::TestWithParam<Case> {};

TEST_P(NameSlotTest, PrintsExpectedOutput) {
  const Case& c = GetParam();
  EXPECT_EQ(outputOf(c.script), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Slots, NameSlotTest, ::testing::Values(
  // Undeclared locals take the next place of the frame in the order they
  // are first met, which differs from call to call.
  Case{"LocalsMadeInAnotherOrder",
       "Sub P(first)\n  If first Then\n    a = 1 : b = 2\n  Else\n    b = 3 : a = 4\n  End If\n"
       "  Out.Print a & b\nEnd Sub\nP True\nP False\nP True\n",
       "12\n43\n12\n"},
  // Each depth reads and writes its own frame; ByRef reaches the caller's.
  Case{"RecursionByRefIntoCallersFrame",
       "Sub Sum(n, total)\n  Dim mine\n  mine = n\n  If n > 0 Then Sum n - 1, total\n"
       "  total = total + mine\nEnd Sub\nt = 0\nSum 4, t\nOut.Print t\n",
       "10\n"},
  // A local that Execute declares hides the global from then on, and only
  // in that call.
  Case{"LocalDeclaredByExecute",
       "Sub S(n)\n  Out.Print x\n  If n = 1 Then Execute \"Dim x\"\n  x = n * 10\n  Out.Print x\nEnd Sub\n"
       "x = 1\nS 1\nOut.Print x\nS 2\nOut.Print x\n",
       "1\n10\n1\n1\n20\n20\n"},
  // A script-level name read before it exists, then created by assignment.
  Case{"GlobalCreatedAfterFirstRead",
       "For i = 1 To 3\n  Out.Print \"[\" & y & \"]\"\n  y = i\nNext\n",
       "[]\n[1]\n[2]\n"},
  // The function's own name is its result, next to its parameters and Dims;
  // a local with the same name as a global leaves the global alone.
  Case{"ResultBesideLocals",
       "Function G(a, b)\n  Dim t, n\n  t = a * b\n  n = t + 1\n  G = n\nEnd Function\n"
       "n = 100\nOut.Print G(2, 3) & \" \" & G(4, 5) & \" \" & n\n",
       "7 21 100\n"},
  // Past the frame's first eight places names are searched, not fixed:
  // both kinds read and write the same variables.
  Case{"ManyParametersAndLocals",
       "Function F(a, b, c, d, e, f, g)\n  Dim h, i, j\n  h = a + b : i = c + d : j = e + f + g\n"
       "  F = h & i & j & a & g\nEnd Function\nOut.Print F(1, 2, 3, 4, 5, 6, 7)\n"
       "Out.Print F(10, 20, 30, 40, 50, 60, 70)\n",
       "371817\n"
       "30701801070\n"},
  // A global read from a procedure goes straight outside while the frame
  // holds only its laid-out variables; a local made later in the call (by
  // first assignment or by Execute) is found from then on.
  Case{"GlobalsFromAProcedure",
       "g = 1 : h = \"global h\"\nSub S(p)\n  Out.Print g & \" \" & p\n  k = 7\n  Execute \"Dim h : h = \"\"local h\"\"\"\n"
       "  Out.Print g & \" \" & k & \" \" & h\n  g = g + 1\nEnd Sub\nS 10\nS 20\nOut.Print g & \" \" & h\n",
       "1 10\n1 7 local h\n2 20\n2 7 local h\n3 global h\n"},
  // A method's Dim hides the field of the same name; the field is untouched.
  Case{"MethodLocalHidesField",
       "Class C\n  Public v\n  Function M(p)\n    Dim v\n    v = p * 2\n    M = v\n  End Function\nEnd Class\n"
       "Set o = New C\no.v = 5\nOut.Print o.M(4) & \" \" & o.v\n",
       "8 5\n"},
  // A Const of a procedure is one of its fixed places and stays read-only.
  Case{"LocalConstStaysConstant",
       "Sub S()\n  Const k = 3\n  On Error Resume Next\n  k = 4\n  Out.Print k & \" \" & Err.Number\nEnd Sub\nS\nS\n",
       "3 501\n3 501\n"}),
  [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velko::test
