// Operators, precedence and Variant conversions: tables of (script, what it prints).
#include <gtest/gtest.h>

#include "automation/script/script_test_support.h"

namespace velko::test {
namespace {

using Case = ScriptCase;

// Evaluates small scripts and compares what they print, for operators that succeed; a second
// fixture further down takes the operators that must fail and compares error numbers. Values are
// checked as text, so a row also fixes how a number, Boolean or date is printed, and rows with
// TypeName fix the subtype as well.
class ExpressionTest : public ::testing::TestWithParam<Case> {};

TEST_P(ExpressionTest, PrintsExpectedValue) {
  const Case& c = GetParam();
  // The newline of the last print is added here, so rows leave it out. Rows that print several
  // times still write the newlines in between, as in "2\n3".
  EXPECT_EQ(outputOf(c.script), std::string(c.expected) + "\n");
}

INSTANTIATE_TEST_SUITE_P(Precedence, ExpressionTest, ::testing::Values(
    Case{"Out.Print 1 + 2 * 3", "7"},
    Case{"Out.Print (1 + 2) * 3", "9"},
    Case{"Out.Print 2 ^ 3 ^ 2", "64"},
    Case{"Out.Print -2 ^ 2", "4"},  // the sign binds first
    Case{"Out.Print 2 ^ -1", "0.5"},
    Case{"Out.Print 5 \\ 2 * 2", "1"},
    Case{"Out.Print 2 + 7 Mod 4", "5"},
    Case{"Out.Print 10 Mod 4 \\ 2", "0"},
    Case{"Out.Print 1 & 2 + 3", "15"},
    Case{"Out.Print Not 1 = 2", "True"},
    Case{"Out.Print 1 < 2 And 2 < 3", "True"},
    Case{"Out.Print True Or False And False", "True"},
    Case{"Out.Print True Xor True Or True", "False"},
    Case{"Out.Print False Imp True Eqv False", "True"},
    Case{"Out.Print 3 - -2", "5"}));

INSTANTIATE_TEST_SUITE_P(Arithmetic, ExpressionTest, ::testing::Values(
    Case{"Out.Print 7 \\ 2", "3"},
    Case{"Out.Print -7 \\ 2", "-3"},
    Case{"Out.Print 7 Mod 3", "1"},
    Case{"Out.Print -7 Mod 3", "-1"},
    Case{"Out.Print 7.5 \\ 2", "4"},
    Case{"Out.Print 6.5 Mod 4", "2"},
    // The quotient that does not fit a Long overflows; the remainder is 0.
    Case{"Out.Print -2147483648 Mod -1, TypeName(-2147483648 Mod -1)", "0,Long"},
    Case{"Out.Print (-2147483647 - 1) Mod -1, -2147483647 \\ -1", "0,2147483647"},
    Case{"Out.Print 10 / 4", "2.5"},
    Case{"Out.Print 1 / 3", "0.333333333333333"},
    Case{"Out.Print 0.1 + 0.2", "0.3"},
    Case{"Out.Print 1E+20 * 10", "1E+21"},
    Case{"Out.Print &HFF + &O10", "263"},
    Case{"Out.Print &HFFFF", "-1"},
    Case{"Out.Print True + True", "-2"},
    Case{"Out.Print 5 And 3", "1"},
    Case{"Out.Print 5 Or 3", "7"},
    Case{"Out.Print 5 Xor 3", "6"},
    Case{"Out.Print Not 0", "-1"},
    Case{"Out.Print Not True", "False"},
    Case{"Out.Print TypeName(1 + 1)", "Integer"},
    Case{"Out.Print TypeName(32767 + 1)", "Long"},
    Case{"Out.Print TypeName(-32767)", "Integer"},
    Case{"Out.Print TypeName(-32768)", "Long"},
    Case{"Out.Print TypeName(2147483647 + 1)", "Double"},
    Case{"Out.Print TypeName(10 / 2)", "Double"},
    Case{"Out.Print TypeName(7 \\ 2)", "Integer"},
    Case{"Out.Print TypeName(Empty + Empty)", "Integer"},
    Case{"Out.Print TypeName(#2024-01-05# + 1)", "Date"},
    Case{"Out.Print #2024-01-05# + 1", "2024/1/6"},
    Case{"Out.Print #2024-03-01# - #2024-02-01#", "29"}));

// How literals and operators are cut from the text.
INSTANTIATE_TEST_SUITE_P(Lexing, ExpressionTest, ::testing::Values(
    Case{"Out.Print &h00FF00&, TypeName(&h00FF00&)", "65280,Long"},
    Case{"Out.Print &hFFFF&, TypeName(&hFFFF&), &hFFFF, TypeName(&hFFFF)", "65535,Long,-1,Integer"},
    Case{"Out.Print &hFF00, &hFFFFFFFF&, &o17&", "-256,-1,15"},
    Case{"For j=2To 3 : Out.Print j : Next", "2\n3"},
    Case{"odic = \"b\"\nOut.Print \"a\" &odic", "ab"},
    Case{"hex = \"c\"\nOut.Print \"a\" &hex & &h1", "ac1"},
    Case{"x = 2\nOut.Print x >< 3, x >< 2", "True,False"},
    Case{"Dim error\nerror = 5\nOut.Print error + 1", "6"},
    Case{"Dim property, step\nproperty = \"p\"\nstep = 2\nFor i = 0 To 4 Step step : Out.Print property & i : Next", "p0\np2\np4"},
    Case{"Sub S(step)\nOut.Print step\nEnd Sub\nS 3", "3"},
    Case{"If 1=1Then Out.Print \"t\"", "t"}));

// `+` joins only when both sides are strings; with a number on one side it adds, so "1" + 2 is 3
// and a Double. `&` turns both sides into text, so "1" & 2 is "12". Empty counts as an empty
// string beside a string.
INSTANTIATE_TEST_SUITE_P(StringsAndNumbers, ExpressionTest, ::testing::Values(
    Case{"Out.Print \"1\" + 2", "3"},
    Case{"Out.Print TypeName(\"1\" + 2)", "Double"},
    Case{"Out.Print \"1\" + \"2\"", "12"},
    Case{"Out.Print \"1\" & 2", "12"},
    Case{"Out.Print 1.5 & \"x\"", "1.5x"},
    Case{"Out.Print True & \"\"", "True"},
    Case{"Out.Print Empty & \"a\"", "a"},
    Case{"Out.Print \"3\" * \"4\"", "12"},
    Case{"Out.Print \"中文\" & 1", "中文1"},
    Case{"x = \"a\" + Empty : Out.Print x", "a"}));

// A string against a number is converted when one side is a literal, but not when both are
// variables. Then the string counts as the greater, so with x = "1" and y = 10, `x > y` is True.
// Strings compare by character code, which puts "B" (66) before "a" (97).
INSTANTIATE_TEST_SUITE_P(Comparisons, ExpressionTest, ::testing::Values(
    Case{"Out.Print \"abc\" < \"abd\"", "True"},
    Case{"Out.Print \"B\" < \"a\"", "True"},
    Case{"Out.Print \"10\" = 10", "True"},
    Case{"x = \"10\" : Out.Print x = 10", "True"},
    Case{"x = 10 : Out.Print x = \"10\"", "True"},
    Case{"x = \"10\" : y = 10 : Out.Print x = y", "False"},
    Case{"x = \"1\" : y = 10 : Out.Print x > y", "True"},
    Case{"x = \"9\" : Out.Print x < 10", "True"},
    Case{"Out.Print Empty = 0", "True"},
    Case{"Out.Print Empty = \"\"", "True"},
    Case{"Out.Print 1 = 1.0", "True"},
    Case{"Out.Print True = -1", "True"},
    Case{"Out.Print #2024-01-05# > #2023-12-31#", "True"},
    Case{"Set a = Out : Set b = Out : Out.Print a Is b", "True"},
    Case{"Set a = Nothing : Out.Print a Is Nothing", "True"},
    Case{"Out.Print Out Is Nothing", "False"}));

// Null spreads through an expression unless the other operand settles the result: `Null And False`
// is False and `Null Or True` is True, but `Null Or False` stays Null. `&` gives Null only when
// both sides are Null. A Null condition takes the Else branch.
INSTANTIATE_TEST_SUITE_P(NullPropagation, ExpressionTest, ::testing::Values(
    Case{"Out.Print IsNull(Null + 1)", "True"},
    Case{"Out.Print IsNull(Null & Null)", "True"},
    Case{"Out.Print \"a\" & Null", "a"},
    Case{"Out.Print IsNull(Null = Null)", "True"},
    Case{"Out.Print IsNull(-Null)", "True"},
    Case{"Out.Print IsNull(Not Null)", "True"},
    Case{"Out.Print Null And False", "False"},
    Case{"Out.Print Null Or True", "True"},
    Case{"Out.Print IsNull(Null Or False)", "True"},
    Case{"Out.Print IsNull(Len(Null))", "True"},
    Case{"If Null Then Out.Print 1 Else Out.Print 2", "2"},
    Case{"Out.Print VarType(Null)", "1"}));

// The error a bad operand raises, by number.
struct ErrorCase {
  // The struct of the same name in the error tests has other fields. Both sit in unnamed
  // namespaces, which keeps them separate types when the tests are linked into one program.
  const char* script;
  // The scripts in this table are one line long, so no expected line is stored.
  int number;
};

// Shows the script as the parameter when a row fails, and must stay beside its struct for
// GoogleTest to find it.
void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.script; }

// Separate from ExpressionTest because its parameter carries a number to expect instead of printed
// text.
class OperatorErrorTest : public ::testing::TestWithParam<ErrorCase> {};

// The ASSERTs guard the dereference of `failure`; the report is added to the message so that a
// wrong number can be explained.
TEST_P(OperatorErrorTest, RaisesVbscriptError) {
  ScriptRun run = runScript(GetParam().script);
  ASSERT_FALSE(run.ok);
  ASSERT_TRUE(run.failure);
  EXPECT_EQ(run.failure->number, GetParam().number) << run.report;
}

INSTANTIATE_TEST_SUITE_P(Operators, OperatorErrorTest, ::testing::Values(
    ErrorCase{"x = \"a\" * 2", 13},
    ErrorCase{"x = \"abc\" + 1", 13},
    ErrorCase{"x = \"abc\" = 1", 13},
    ErrorCase{"x = 5 \\ 0", 11},
    ErrorCase{"x = 5 Mod 0", 11},
    ErrorCase{"x = 1 / 0", 11},
    ErrorCase{"x = CInt(40000)", 6},
    ErrorCase{"x = 2147483647 \\ 0.4", 11},
    ErrorCase{"x = 2147483647.0 * 2 \\ 1", 6},
    ErrorCase{"x = -2147483648 \\ -1", 6},
    ErrorCase{"x = (-2147483647 - 1) \\ -1", 6},
    ErrorCase{"x = CLng(-2147483648) \\ CInt(-1)", 6},
    ErrorCase{"x = Array(1) + 1", 13},
    ErrorCase{"x = Out + 1", 438},
    ErrorCase{"x = Nothing + 1", 91},
    ErrorCase{"x = 1 Is Nothing", 424},
    ErrorCase{"x = CStr(Null)", 94},
    ErrorCase{"x = (-8) ^ 0.5", 5}));

}  // namespace
}  // namespace velko::test
