// Each statement form, as (script, what it prints through Out.Print).
#include <gtest/gtest.h>

#include "automation/script/script_test_support.h"

namespace velko::test {
namespace {

using Case = NamedScriptCase;

// Holds no state of its own; the fixture only carries the row. Case is an alias of
// NamedScriptCase, so GoogleTest finds that struct's PrintTo and names a failing row by its name
// instead of dumping the pointers in it.
class StatementTest : public ::testing::TestWithParam<Case> {};

// Runs once for each row of the tables below. outputOf builds a new engine and a new Out object
// per call, so variables, procedures and Err from one row cannot reach the next, and rows may be
// added or reordered freely.
TEST_P(StatementTest, PrintsExpectedOutput) {
  const Case& c = GetParam();
  // A script that ends in an unhandled error yields "FAILED: " and the report in place of what it
  // had printed, so a row fails even if its output was right up to the error, and the mismatch
  // shows the reason.
  EXPECT_EQ(outputOf(c.script), c.expected);
}

// In a single-line If, statements joined by colons belong to the branch they stand in, and the
// line break ends the whole If: "single line" prints a and b, skips c, then prints d. In "nested
// single line" the Else goes with the inner If; bound to the outer one it would print nothing.
// "select values" sends 1 to the list, 4 to the range, 7 to Case Else and 12 to the Is test.
INSTANTIATE_TEST_SUITE_P(Conditionals, StatementTest, ::testing::Values(
    Case{"block if", "x = 5\nIf x > 3 Then\n  Out.Print \"big\"\nElseIf x > 1 Then\n  Out.Print \"mid\"\nElse\n  Out.Print \"small\"\nEnd If", "big\n"},
    Case{"elseif taken", "x = 2\nIf x > 3 Then\nOut.Print 1\nElseIf x > 1 Then\nOut.Print 2\nElse\nOut.Print 3\nEnd If", "2\n"},
    Case{"else taken", "x = 0\nIf x > 3 Then\nOut.Print 1\nElse\nOut.Print 3\nEnd If", "3\n"},
    Case{"single line", "If 1 = 1 Then Out.Print \"a\" : Out.Print \"b\" Else Out.Print \"c\"\nOut.Print \"d\"", "a\nb\nd\n"},
    Case{"single line else", "If 1 = 2 Then Out.Print \"a\" : Out.Print \"b\" Else Out.Print \"c\" : Out.Print \"e\"\nOut.Print \"d\"", "c\ne\nd\n"},
    Case{"nested single line", "If True Then If False Then Out.Print 1 Else Out.Print 2", "2\n"},
    Case{"select values", "For Each v In Array(1, 4, 7, 12)\nSelect Case v\nCase 1, 2\nOut.Print \"one\"\nCase 3 To 5\nOut.Print \"range\"\nCase Is >= 10\nOut.Print \"is\"\nCase Else\nOut.Print \"else\"\nEnd Select\nNext", "one\nrange\nelse\nis\n"},
    Case{"select strings", "s = \"look\"\nSelect Case s\nCase \"north\": Out.Print 1\nCase \"look\": Out.Print 2\nEnd Select", "2\n"}));

// Several rows pin the loop variable after the loop. "for empty" still assigns the start value, so
// i is 5 though the body is skipped, and Exit For leaves i at 3 without another step. In "for body
// changes variable" Next steps from the changed value: 1 becomes 5, Next makes 6, the body makes
// 10, and 11 ends the loop. The fractional step is 0.5 because binary floating point holds it
// exactly, so the pass at 1 is reached.
INSTANTIATE_TEST_SUITE_P(Loops, StatementTest, ::testing::Values(
    Case{"for", "For i = 1 To 3\nOut.Print i\nNext", "1\n2\n3\n"},
    Case{"for step", "For i = 10 To 1 Step -4\nOut.Print i\nNext i", "10\n6\n2\n"},
    Case{"for fraction", "For x = 0 To 1 Step 0.5 : Out.Print x : Next", "0\n0.5\n1\n"},
    Case{"for empty", "For i = 5 To 1\nOut.Print i\nNext\nOut.Print i", "5\n"},
    Case{"for exit", "For i = 1 To 10\nIf i = 3 Then Exit For\nNext\nOut.Print i", "3\n"},
    Case{"for body changes variable", "For i = 1 To 10\ni = i + 4\nOut.Print i\nNext", "5\n10\n"},
    Case{"nested for", "For i = 1 To 2\nFor j = 1 To 2\nOut.Print i & j\nNext\nNext", "11\n12\n21\n22\n"},
    Case{"for each", "For Each w In Split(\"a b c\")\nOut.Print w\nNext", "a\nb\nc\n"},
    Case{"for each exit", "For Each w In Array(1, 2, 3)\nIf w = 2 Then Exit For\nOut.Print w\nNext", "1\n"},
    Case{"do while", "i = 0\nDo While i < 3\ni = i + 1\nLoop\nOut.Print i", "3\n"},
    Case{"do until", "i = 0\nDo Until i >= 2\ni = i + 1\nLoop\nOut.Print i", "2\n"},
    Case{"loop while runs once", "i = 10\nDo\ni = i + 1\nLoop While i < 5\nOut.Print i", "11\n"},
    Case{"loop until", "i = 0\nDo\ni = i + 2\nLoop Until i > 5\nOut.Print i", "6\n"},
    Case{"exit do", "i = 0\nDo\ni = i + 1\nIf i = 4 Then Exit Do\nLoop\nOut.Print i", "4\n"},
    Case{"while wend", "i = 0\nWhile i < 3\ni = i + 1\nWend\nOut.Print i", "3\n"},
    Case{"exit do from for inside do", "Do\nFor i = 1 To 5\nIf i = 2 Then Exit Do\nNext\nLoop\nOut.Print i", "2\n"}));

// Arguments go by reference unless the parameter says ByVal or the argument is an expression:
// "Bump x" leaves x at 2, while "Bump (x)" passes a value and leaves it at 1. In "Show (1) + 1"
// the parentheses are only part of the first argument, giving 2. ReDim in a Sub resizes a global
// array of that name if there is one, and otherwise makes a local. Fact(10) also needs products to
// widen, since 8 * 5040 is 40320, past the 16-bit Integer limit of 32767.
INSTANTIATE_TEST_SUITE_P(Procedures, StatementTest, ::testing::Values(
    Case{"sub call without parens", "Sub Show(a, b)\nOut.Print a & \"-\" & b\nEnd Sub\nShow \"x\", 2", "x-2\n"},
    Case{"call keyword", "Sub Show(a, b)\nOut.Print a + b\nEnd Sub\nCall Show(1, 2)", "3\n"},
    Case{"function result", "Function Twice(n)\nTwice = n * 2\nEnd Function\nOut.Print Twice(21)", "42\n"},
    Case{"defined after use", "Out.Print Half(9)\nFunction Half(n)\nHalf = n / 2\nEnd Function", "4.5\n"},
    Case{"recursion", "Function Fact(n)\nIf n <= 1 Then\nFact = 1\nElse\nFact = n * Fact(n - 1)\nEnd If\nEnd Function\nOut.Print Fact(10)", "3628800\n"},
    Case{"redim in a sub resizes the global", "Dim a()\nSub Grow\nReDim a(2)\nEnd Sub\nGrow\nOut.Print UBound(a)", "2\n"},
    Case{"redim in a sub of a new name is local", "Sub S\nReDim b(1)\nb(1) = 3\nOut.Print b(1)\nEnd Sub\nS\nOut.Print IsEmpty(b)", "3\nTrue\n"},
    Case{"byref default", "Sub Bump(n)\nn = n + 1\nEnd Sub\nx = 1\nBump x\nOut.Print x", "2\n"},
    Case{"byval", "Sub Bump(ByVal n)\nn = n + 1\nEnd Sub\nx = 1\nBump x\nOut.Print x", "1\n"},
    Case{"parenthesised argument is by value", "Sub Bump(n)\nn = n + 1\nEnd Sub\nx = 1\nBump (x)\nOut.Print x", "1\n"},
    Case{"byref array", "Sub Fill(a)\na(0) = \"set\"\nEnd Sub\nDim arr(1)\nFill arr\nOut.Print arr(0)", "set\n"},
    Case{"byref creates variable", "Sub GetIt(r)\nr = 7\nEnd Sub\nGetIt fresh\nOut.Print fresh", "7\n"},
    Case{"byref nested", "Sub Inner(b)\nb = b & \"!\"\nEnd Sub\nSub Outer(a)\nInner a\nEnd Sub\ns = \"hi\"\nOuter s\nOut.Print s", "hi!\n"},
    Case{"exit sub", "Sub S()\nOut.Print 1\nExit Sub\nOut.Print 2\nEnd Sub\nS", "1\n"},
    Case{"exit function", "Function F()\nF = 1\nExit Function\nF = 2\nEnd Function\nOut.Print F()", "1\n"},
    Case{"locals are local", "x = \"global\"\nSub S()\nDim x\nx = \"local\"\nEnd Sub\nS\nOut.Print x", "global\n"},
    Case{"globals reachable", "x = 1\nSub S()\nx = x + 1\nEnd Sub\nS\nS\nOut.Print x", "3\n"},
    Case{"names ignore case", "Sub SHOW(A)\nout.PRINT a\nEnd Sub\nshow \"ok\"", "ok\n"},
    Case{"call with parenthesised first argument", "Sub Show(a, b)\nOut.Print a & b\nEnd Sub\nShow (1) + 1, \"x\"", "2x\n"}));

// A bound is the highest index, not a count, so Dim a(4) has elements 0 to 4. "redim preserve 2d"
// grows only the last dimension, the one VBScript lets Preserve change. Assignment copies the
// whole array, hence 1 from a and 9 from b. Erase differs by kind: a dynamic array loses its
// storage, so UBound raises error 9, while a fixed one keeps its bound and has its elements reset
// to Empty.
INSTANTIATE_TEST_SUITE_P(Arrays, StatementTest, ::testing::Values(
    Case{"dim and ubound", "Dim a(4)\nOut.Print UBound(a)\nOut.Print LBound(a)", "4\n0\n"},
    Case{"two dimensions", "Dim m(2, 3)\nm(1, 2) = \"x\"\nOut.Print m(1, 2) & UBound(m, 2)", "x3\n"},
    Case{"redim preserve", "Dim a()\nReDim a(1)\na(0) = \"p\" : a(1) = \"q\"\nReDim Preserve a(3)\nOut.Print a(0) & a(1) & IsEmpty(a(3)) & UBound(a)", "pqTrue3\n"},
    Case{"redim shrinks", "ReDim a(3)\na(0) = 1 : a(3) = 4\nReDim Preserve a(1)\nOut.Print UBound(a) & a(0)", "11\n"},
    Case{"redim clears", "ReDim a(1)\na(0) = 5\nReDim a(1)\nOut.Print IsEmpty(a(0))", "True\n"},
    Case{"redim preserve 2d", "ReDim m(1, 1)\nm(1, 1) = \"z\"\nReDim Preserve m(1, 3)\nOut.Print m(1, 1)", "z\n"},
    Case{"assignment copies", "a = Array(1, 2)\nb = a\nb(0) = 9\nOut.Print a(0) & b(0)", "19\n"},
    Case{"byval array copies", "Sub Change(ByVal v)\nv(0) = 9\nEnd Sub\na = Array(1)\nChange a\nOut.Print a(0)", "1\n"},
    Case{"array of arrays", "a = Array(Array(1, 2), Array(3, 4))\nOut.Print a(1)(0)", "3\n"},
    Case{"function index", "Out.Print Split(\"a,b,c\", \",\")(2)", "c\n"},
    Case{"erase dynamic", "ReDim a(2)\nErase a\nOn Error Resume Next\nx = UBound(a)\nOut.Print Err.Number", "9\n"},
    Case{"erase fixed", "Dim a(1)\na(0) = 3\nErase a\nOut.Print IsEmpty(a(0)) & UBound(a)", "True1\n"},
    Case{"isarray", "Dim a(1)\nOut.Print IsArray(a) & IsArray(1)", "TrueFalse\n"}));

// "option explicit hoists dim" assigns x before the line that declares it, so declarations must be
// gathered before the first statement runs. "set object" prints through a second reference to the
// same Out object. Without Option Explicit, reading an unknown name gives Empty rather than an
// error.
INSTANTIATE_TEST_SUITE_P(Declarations, StatementTest, ::testing::Values(
    Case{"const", "Const Greeting = \"hi\", N = 3\nOut.Print Greeting & N", "hi3\n"},
    Case{"dim list", "Dim a, b, c\na = 1 : b = 2 : c = a + b\nOut.Print c", "3\n"},
    Case{"set object", "Set o = Out\no.Print \"via set\"", "via set\n"},
    Case{"option explicit with dim", "Option Explicit\nDim x\nx = 5\nOut.Print x", "5\n"},
    Case{"option explicit hoists dim", "Option Explicit\nx = 5\nDim x\nOut.Print x", "5\n"},
    Case{"public private", "Public p\nPrivate q\np = 1 : q = 2\nOut.Print p + q", "3\n"},
    Case{"empty by default", "Out.Print IsEmpty(never) & TypeName(never)", "TrueEmpty\n"}));

// "chinese text" makes the full round trip: the UTF-8 literal is turned into GBK for the engine
// and the printed text is turned back before the comparison. "crlf lines" expects a bare line feed
// at the end, because Out.Print adds that itself whatever the script's own line ends are.
INSTANTIATE_TEST_SUITE_P(Layout, StatementTest, ::testing::Values(
    Case{"colons", "a = 1 : b = 2 : Out.Print a + b", "3\n"},
    Case{"continuation", "x = 1 + _\n    2 + _\n    3\nOut.Print x", "6\n"},
    Case{"comments", "' a comment\nRem another\nx = 1 ' trailing\nOut.Print x : Rem after colon", "1\n"},
    Case{"crlf lines", "x = 1\r\nIf x = 1 Then\r\nOut.Print \"crlf\"\r\nEnd If\r\n", "crlf\n"},
    Case{"quotes in strings", "Out.Print \"say \"\"hi\"\"\"", "say \"hi\"\n"},
    Case{"chinese text", "x = \"你好\"\nOut.Print x & \"，世界\"", "你好，世界\n"},
    Case{"blank lines and tabs", "\n\n\tx = 2\n\n\tOut.Print x\n", "2\n"}));

// Resume Next belongs to the procedure that states it. Bad has no handler, so its remaining
// statements are dropped and the caller goes on after the call with Err still 11; Safe handles its
// own error and finishes. In the loop row only i = 2 divides by zero, and the Out.Print after the
// failed assignment still runs, so all three numbers appear. Err.Raise without a description takes
// the standard text for its number.
INSTANTIATE_TEST_SUITE_P(ErrorHandling, StatementTest, ::testing::Values(
    Case{"resume next skips failing statement", "On Error Resume Next\nx = 1 / 0\nOut.Print \"after\"\nOut.Print Err.Number", "after\n11\n"},
    Case{"err description", "On Error Resume Next\nx = \"a\" * 1\nOut.Print Err.Description", "类型不匹配\n"},
    Case{"err clear", "On Error Resume Next\nx = 1 / 0\nErr.Clear\nOut.Print Err.Number", "0\n"},
    Case{"err default property", "On Error Resume Next\nx = 1 / 0\nIf Err Then Out.Print \"set \" & Err", "set 11\n"},
    Case{"err raise", "On Error Resume Next\nErr.Raise 1001, \"me\", \"自定义\"\nOut.Print Err.Number & \" \" & Err.Description", "1001 自定义\n"},
    Case{"err raise standard text", "On Error Resume Next\nErr.Raise 9\nOut.Print Err.Description", "下标越界\n"},
    Case{"goto 0 clears", "On Error Resume Next\nx = 1 / 0\nOn Error GoTo 0\nOut.Print Err.Number", "0\n"},
    Case{"error in callee resumes in caller", "Sub Bad()\nx = 1 / 0\nOut.Print \"not here\"\nEnd Sub\nOn Error Resume Next\nBad\nOut.Print \"caller \" & Err.Number", "caller 11\n"},
    Case{"callee handler stays local", "Sub Safe()\nOn Error Resume Next\nx = 1 / 0\nOut.Print \"inside \" & Err.Number\nEnd Sub\nSafe\nOut.Print \"done\"", "inside 11\ndone\n"},
    Case{"error inside loop continues loop", "On Error Resume Next\nFor i = 1 To 3\nx = 1 / (i - 2)\nOut.Print i\nNext", "1\n2\n3\n"}));

// Rnd(0) gives the last number again, and a negative argument reseeds from that argument.
// Randomize 5 alone mixes the seed into the current state, so the row calls Rnd -1 first each time
// to start from the same state. A bare Randomize has no predictable sequence, so "range" checks
// bounds only: Rnd is below 1, which keeps Int(Rnd * 6) + 1 within 1 to 6.
INSTANTIATE_TEST_SUITE_P(Random, StatementTest, ::testing::Values(
    // VBScript's own generator: the first Rnd of a run is always 0.7055475.
    Case{"first rnd", "Out.Print Round(Rnd, 7)", "0.7055475\n"},
    Case{"rnd zero repeats", "a = Rnd : Out.Print a = Rnd(0)", "True\n"},
    Case{"negative seed repeats", "a = Rnd(-3) : b = Rnd(-3) : Out.Print a = b", "True\n"},
    Case{"randomize with seed repeats", "Rnd -1 : Randomize 5 : a = Rnd : Rnd -1 : Randomize 5 : Out.Print a = Rnd", "True\n"},
    Case{"range", "Randomize\nok = True\nFor i = 1 To 200\nr = Int(Rnd * 6) + 1\nIf r < 1 Or r > 6 Then ok = False\nNext\nOut.Print ok", "True\n"}));

}  // namespace
}  // namespace velko::test
