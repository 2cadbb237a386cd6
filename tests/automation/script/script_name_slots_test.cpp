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
       "7 21 100\n"}),
  [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velko::test
