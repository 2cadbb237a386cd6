// Scripts written for VBScript give VBScript's results: each row is a short
// script and what it prints, as Microsoft's documentation and engine give it.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "automation/script/builtin_table.h"
#include "automation/script/script_test_support.h"
#include "common/gbk.h"

namespace velko::test {
namespace {

// Runs table rows through runScript and checks both that the run succeeded and that its output
// matches exactly. The tables cover error numbers, conversions and operator order, errors in block
// headers, statement syntax, numeric subtypes and built-in functions. Two macros build recurring
// scripts: TRAPPED prints the error number a statement leaves behind, and TYPED prints the type
// and value of an expression. A separate test looks up function names in the built-in table
// without calling them.
class ConformanceTest : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(ConformanceTest, PrintsWhatVBScriptPrints) {
  FixedClock clock;
  RunOptions options;
  // The options hold only a pointer, so the clock has to outlive the run. Rows that use Now or
  // Timer check an error number or a type, never the time itself.
  options.clock = &clock;
  ScriptRun run = runScript(GetParam().script, options);
  // A script that traps its own error still counts as a successful run, which the TRAPPED rows
  // depend on. The check does not stop the test, so a failure shows the report and the output
  // difference together.
  EXPECT_TRUE(run.ok) << run.report;
  EXPECT_EQ(run.output, GetParam().expected);
}

// Each script traps its error and prints Err.Number.
#define TRAPPED(statement) "On Error Resume Next\n" statement "\nOut.Print Err.Number"

// Null is noticed before other bad arguments: Mid("t", "a", Null) gives 94, while Mid("t", "a")
// gives 13. Leaving the Date range is 6 in arithmetic and conversions but 5 from DateSerial and
// DateAdd; month 13 of 9999 falls in year 10000 and so fails. Err.Raise translates some system
// codes: &h800A000D& gives its low 16 bits, 13, but &h8007000E& ends in 14 and gives 7, and
// &h80070057& ends in 87 and gives 5. vbObjectError + 7 stays as it is.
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
    // A Date holds 100 to 9999: arithmetic or a conversion past either end overflows.
    ScriptCase{TRAPPED("x = Now + 8888888888888888888888"), "6\n"},
    ScriptCase{TRAPPED("x = -CDate(2958465)"), "6\n"},
    ScriptCase{TRAPPED("x = CDate(1E+10)"), "6\n"},
    ScriptCase{TRAPPED("x = Year(-1E+300)"), "6\n"},
    ScriptCase{TRAPPED("x = DateAdd(\"d\", 1, CDate(2958465))"), "5\n"},
    ScriptCase{"Out.Print Year(CDate(2958465)) & \" \" & Year(CDate(-657434))", "9999 100\n"},
    ScriptCase{"On Error Resume Next\nErr.Raise 1, \"abc\"\nOut.Print Err.Number & \"|\" & Err.Source",
               "1|abc\n"},
    ScriptCase{"On Error Resume Next\nErr.Raise 1000, \"Mine\", \"bad thing\"\n"
               "Out.Print Err.Number & \"|\" & Err.Source & \"|\" & Err.Description",
               "1000|Mine|bad thing\n"},
    ScriptCase{TRAPPED("Err.Raise &h8007000E&"), "7\n"},
    ScriptCase{TRAPPED("Err.Raise &h800A000D&"), "13\n"},
    ScriptCase{TRAPPED("Err.Raise &h80070057&"), "5\n"},
    ScriptCase{TRAPPED("Err.Raise vbObjectError + 7"), "-2147221497\n"}));

// Unary minus binds tighter than the power operator, so -3 ^ 2 is 9, and powers group from the
// left, so 2 ^ 3 ^ 2 is 8 ^ 2 = 64, not 512. Years 0 to 29 count from 2000 and 30 to 99 from 1900,
// which the rows test at 29, 30 and 100. The Friday is day 6 counted from Sunday, 5 from Monday
// and 7 from Saturday, hence 657.
INSTANTIATE_TEST_SUITE_P(ComparisonsAndConversions, ConformanceTest, ::testing::Values(
    ScriptCase{"Out.Print \"True\" = True", "True\n"},
    ScriptCase{"Out.Print (\"False\" = False) & \" \" & (\"True\" = False)", "True False\n"},
    ScriptCase{"b = True\nOut.Print \"True\" = b", "True\n"},
    ScriptCase{TRAPPED("x = CDbl(\"TRUE\")"), "13\n"},
    ScriptCase{"Out.Print CBool(\"TRUE\")", "True\n"},
    ScriptCase{"Out.Print Year(DateSerial(50, 2, 1))", "1950\n"},
    ScriptCase{"Out.Print Year(DateSerial(29, 2, 1))", "2029\n"},
    ScriptCase{"Out.Print Year(DateSerial(30, 2, 1)) & \" \" & Year(DateSerial(100, 1, 1))", "1930 100\n"},
    // 2024-01-05 is a Friday.
    ScriptCase{"d = DateSerial(2024, 1, 5)\nOut.Print Weekday(d) & Weekday(d, vbMonday) & Weekday(d, vbSaturday)",
               "657\n"},
    ScriptCase{"Out.Print Weekday(DateSerial(2024, 1, 7), vbMonday)", "7\n"},
    ScriptCase{"Out.Print -3 ^ 2", "9\n"},
    ScriptCase{"x = 3\nOut.Print -x ^ 2 & \" \" & 2 ^ -1 & \" \" & -2 ^ 3", "9 0.5 -8\n"},
    ScriptCase{"Out.Print 2 ^ 3 ^ 2 & \" \" & 10 - 2 ^ 2", "64 6\n"}));

// Under Resume Next, execution goes on with the statement after the failed header, which is the
// first one inside the block. So a failing If takes its Then branch, a failing Select Case enters
// the first Case and not Case Else, and For with a bad limit runs its body once. Do While tests
// again on each pass and needs Exit Do to end. Null + "a" is Null, not an error, so that ElseIf is
// passed over. In the last row S has no handler of its own: the error leaves S and the caller
// resumes after the call.
INSTANTIATE_TEST_SUITE_P(ResumeNextInHeaders, ConformanceTest, ::testing::Values(
    ScriptCase{"On Error Resume Next\nx = False\nIf 1 / 0 Then x = True\nOut.Print x & \" \" & Err.Number",
               "True 11\n"},
    ScriptCase{"On Error Resume Next\nIf 1 / 0 Then\n  Out.Print \"then\"\nElse\n  Out.Print \"else\"\nEnd If",
               "then\n"},
    ScriptCase{"On Error Resume Next\nIf False Then\nElseIf Null + \"a\" Then\nElseIf CLng(\"x\") Then\n"
               "  Out.Print \"elseif \" & Err.Number\nEnd If",
               "elseif 13\n"},
    ScriptCase{"On Error Resume Next\nn = 0\nDo While 1 / 0\n  n = n + 1\n  If n = 3 Then Exit Do\nLoop\nOut.Print n",
               "3\n"},
    ScriptCase{"On Error Resume Next\nFor i = 1 To CLng(\"x\")\n  Out.Print \"body\"\nNext\nOut.Print \"after \" & Err.Number",
               "body\nafter 13\n"},
    ScriptCase{"On Error Resume Next\nFor Each v In 5\n  Out.Print \"each\"\nNext\nOut.Print Err.Number",
               "each\n451\n"},
    ScriptCase{"On Error Resume Next\nSelect Case 1 / 0\nCase 1\n  Out.Print \"one\"\nCase Else\n  Out.Print \"else\"\n"
               "End Select\nOut.Print Err.Number",
               "one\n11\n"},
    ScriptCase{"Sub S\n  If 1 / 0 Then Out.Print \"no\"\nEnd Sub\nOn Error Resume Next\nS\nOut.Print \"caller \" & Err.Number",
               "caller 11\n"}));

// Procedures exist before the code around them runs, even one written inside an If, and the later
// of two with the same name wins. In a one-line If, statements joined by colons before Else all
// belong to Then, so a = 1 : b = 2 prints 12. Array elements are passed by reference with and
// without Call: a(1) goes from 5 to 6 to 7.
INSTANTIATE_TEST_SUITE_P(StatementForms, ConformanceTest, ::testing::Values(
    ScriptCase{"Sub Hello : Out.Print \"hi\" : End Sub\nHello", "hi\n"},
    ScriptCase{"Function Twice(n) : Twice = 2 * n : End Function\nOut.Print Twice(4)", "8\n"},
    ScriptCase{"Sub S(x)\n  Out.Print x : End Sub\nS 5", "5\n"},
    ScriptCase{"Function F(x)\n  F = x + 1 End Function\nOut.Print F(1)", "2\n"},
    ScriptCase{"If True Then\n  Sub Inner\n    Out.Print \"inner\"\n  End Sub\nEnd If\nInner", "inner\n"},
    ScriptCase{"Sub F(n)\n  Out.Print \"f\" & n\nEnd Sub\nc = True\nIf c Then Call F(1) Else x = 2\n"
               "c = False\nIf c Then Call F(1) Else x = 2\nOut.Print x",
               "f1\n2\n"},
    ScriptCase{"c = False\nIf c Then a = 1 Else a = 2 End If\nOut.Print a", "2\n"},
    ScriptCase{"If True Then :\nOut.Print \"ok\"", "ok\n"},
    ScriptCase{"If True Then a = 1 : b = 2 Else a = 3\nOut.Print a & b", "12\n"},
    ScriptCase{"Sub P\n  Out.Print \"first\"\nEnd Sub\nSub P\n  Out.Print \"second\"\nEnd Sub\nP", "second\n"},
    ScriptCase{"Function F(n)\n  F = n * 10\nEnd Function\ny = (F)(3)\nOut.Print y", "30\n"},
    ScriptCase{"Sub Bump(ByRef v)\n  v = v + 1\nEnd Sub\nDim a(2)\na(1) = 5\nBump a(1)\nCall Bump(a(1))\nOut.Print a(1)",
               "7\n"},
    ScriptCase{"Sub Bump(v)\n  v = v & \"!\"\nEnd Sub\nDim m(1, 1)\nm(1, 0) = \"x\"\nBump m(1, 0)\nOut.Print m(1, 0)",
               "x!\n"}));

// Prints TypeName and the value of an expression.
#define TYPED(expr) "x = " expr "\nOut.Print TypeName(x) & \" \" & VarType(x) & \" \" & x"

// A result keeps its narrow type only while the value fits: Bytes 200 + 50 stay Byte, while 200 +
// 100 and 2 - 5 become Integer. Currency holds four decimals, so 0.1 + 0.00001 falls back to 0.1.
// Single stays Single when multiplied by an Integer but turns into Double with a Long or a Double,
// or when divided. Round(CSng(2.5)) is 2 because halves go to the even neighbour.
INSTANTIATE_TEST_SUITE_P(Subtypes, ConformanceTest, ::testing::Values(
    ScriptCase{TYPED("CByte(200)"), "Byte 17 200\n"},
    ScriptCase{TYPED("CByte(200) + CByte(50)"), "Byte 17 250\n"},
    ScriptCase{TYPED("CByte(200) + CByte(100)"), "Integer 2 300\n"},
    ScriptCase{TYPED("CByte(2) - CByte(5)"), "Integer 2 -3\n"},
    ScriptCase{TYPED("CByte(7) \\ CByte(2)"), "Byte 17 3\n"},
    ScriptCase{TYPED("CByte(7) + 1"), "Integer 2 8\n"},
    ScriptCase{TRAPPED("x = CByte(256)"), "6\n"},
    ScriptCase{TRAPPED("x = CByte(-1)"), "6\n"},
    ScriptCase{TYPED("CCur(1.23456)"), "Currency 6 1.2346\n"},
    ScriptCase{TYPED("CCur(10) / 3"), "Currency 6 3.3333\n"},
    ScriptCase{TYPED("CCur(1.5) * CCur(1.5)"), "Currency 6 2.25\n"},
    ScriptCase{TYPED("CCur(0.1) + 0.00001"), "Currency 6 0.1\n"},
    ScriptCase{TYPED("CSng(1.5)"), "Single 4 1.5\n"},
    ScriptCase{TYPED("CSng(1) / CSng(3)"), "Double 5 0.333333333333333\n"},
    ScriptCase{TYPED("CSng(0.1) * 2"), "Single 4 0.2\n"},
    ScriptCase{TYPED("CSng(1.5) * 2.5"), "Double 5 3.75\n"},
    ScriptCase{TYPED("CSng(1.5) + CLng(1)"), "Double 5 2.5\n"},
    ScriptCase{TYPED("CSng(1) / 3 * 3"), "Double 5 1\n"},
    ScriptCase{TYPED("-CByte(3)"), "Integer 2 -3\n"},
    ScriptCase{TYPED("Len(\"abc\")"), "Long 3 3\n"},
    ScriptCase{TYPED("Round(True)"), "Boolean 11 True\n"},
    ScriptCase{TYPED("Round(CSng(2.5))"), "Single 4 2\n"},
    ScriptCase{TYPED("Abs(CCur(-2.5))"), "Currency 6 2.5\n"},
    ScriptCase{"Out.Print TypeName(Timer) & \" \" & VarType(Timer)", "Single 4\n"},
    ScriptCase{"Out.Print (CByte(3) = 3) & \" \" & (CCur(2) > CSng(1.5))", "True True\n"}));

// 2024-01-05 13:04:05 was a Friday.
#define AT "d = DateSerial(2024, 1, 5) + TimeSerial(13, 4, 5)\n"

// Several rows print values without a gap: 20241 is year 2024 and quarter 1, and 134 is hour 13
// and minute 4. RGB caps a component at 255, so RGB(1, 2, 300) is 1 + 2 * 256 + 255 * 65536 =
// 16712193. The byte functions count two bytes per character, which puts c in abc at byte 5.
// Execute sees the locals of S, but ExecuteGlobal does not, so g receives an empty y. A script
// that executes itself must end in error 28 and not exhaust the host's stack.
INSTANTIATE_TEST_SUITE_P(Builtins, ConformanceTest, ::testing::Values(
    ScriptCase{"Out.Print WeekdayName(1) & \" \" & WeekdayName(7, True) & \" \" & WeekdayName(1, False, vbMonday)",
               "Sunday Sat Monday\n"},
    ScriptCase{"Out.Print MonthName(1) & \" \" & MonthName(12, True)", "January Dec\n"},
    ScriptCase{TRAPPED("x = MonthName(13)"), "5\n"},
    ScriptCase{AT "Out.Print FormatDateTime(d, vbLongDate)", "Friday, January 5, 2024\n"},
    ScriptCase{AT "Out.Print FormatDateTime(d) & \"|\" & FormatDateTime(d, vbShortDate) & \"|\" & "
               "FormatDateTime(d, vbLongTime) & \"|\" & FormatDateTime(d, vbShortTime)",
               "2024/1/5 13:04:05|2024/1/5|13:04:05|13:04\n"},
    ScriptCase{AT "Out.Print DatePart(\"yyyy\", d) & DatePart(\"q\", d) & \" \" & DatePart(\"y\", d) & \" \" & "
               "DatePart(\"w\", d) & DatePart(\"w\", d, vbMonday) & \" \" & DatePart(\"h\", d) & DatePart(\"n\", d)",
               "20241 5 65 134\n"},
    ScriptCase{"Out.Print DatePart(\"ww\", DateSerial(2024, 1, 7)) & \" \" & DatePart(\"ww\", DateSerial(2024, 12, 31))",
               "2 53\n"},
    ScriptCase{AT "Out.Print DateValue(d) & \"|\" & TimeValue(d) & \"|\" & TypeName(DateValue(\"2024-1-5\"))",
               "2024/1/5|13:04:05|Date\n"},
    ScriptCase{"Out.Print FormatNumber(1234.5) & \" \" & FormatNumber(-0.5, 0) & \" \" & FormatNumber(0.25, 1, 0)",
               "1,234.50 -1 .3\n"},
    ScriptCase{"Out.Print FormatNumber(-1234.567, 2, -1, -1, 0)", "(1234.57)\n"},
    ScriptCase{"Out.Print FormatCurrency(1234.5) & \" \" & FormatCurrency(-3) & \" \" & FormatCurrency(2, 0)",
               "$1,234.50 ($3.00) $2\n"},
    ScriptCase{"Out.Print FormatPercent(0.256) & \" \" & FormatPercent(1, 0)", "25.60% 100%\n"},
    ScriptCase{"Out.Print RGB(255, 0, 0) & \" \" & RGB(0, 255, 0) & \" \" & RGB(1, 2, 300)", "255 65280 16712193\n"},
    ScriptCase{"a = Filter(Array(\"apple\", \"Banana\", \"cherry\"), \"an\")\nOut.Print UBound(a) & a(0)", "0Banana\n"},
    ScriptCase{"Out.Print Join(Filter(Array(\"apple\", \"Banana\", \"cherry\"), \"A\", False, vbTextCompare), \",\")",
               "cherry\n"},
    ScriptCase{"Out.Print Escape(\"a b+c/d?é中\")", "a%20b+c/d%3F%E9%u4E2D\n"},
    ScriptCase{"Out.Print Unescape(\"a%20b%u4E2D%zz\")", "a b中%zz\n"},
    ScriptCase{"Out.Print ScriptEngine & \" \" & ScriptEngineMajorVersion & \".\" & ScriptEngineMinorVersion & "
               "\" \" & TypeName(ScriptEngineBuildVersion)",
               "VBScript 5.8 Long\n"},
    ScriptCase{"Out.Print Eval(\"1 + 2 * 3\") & \" \" & Eval(\"Len(\"\"abc\"\")\")", "7 3\n"},
    ScriptCase{"x = 5\nOut.Print Eval(\"x = 5\") & \" \" & x", "True 5\n"},
    ScriptCase{"Execute \"x = 5\"\nOut.Print x", "5\n"},
    ScriptCase{"Execute \"Function Sq(n) : Sq = n * n : End Function\"\nOut.Print Sq(7)", "49\n"},
    ScriptCase{"Sub S\n  Dim y\n  y = 1\n  Execute \"y = y + 1\"\n  ExecuteGlobal \"g = y\"\n  Out.Print y\nEnd Sub\n"
               "S\nOut.Print \"[\" & g & \"]\"",
               "2\n[]\n"},
    ScriptCase{TRAPPED("Execute \"x = (\""), "1023\n"},
    ScriptCase{TRAPPED("s = \"Execute s\"\nExecute s"), "28\n"},
    ScriptCase{TRAPPED("s = \"Eval(s)\"\nx = Eval(s)"), "28\n"},
    ScriptCase{"Function Add(a, b)\n  Add = a + b\nEnd Function\nSub Hi(n)\n  Out.Print \"hi \" & n\nEnd Sub\n"
               "Set f = GetRef(\"Add\")\nOut.Print f(2, 3)\nSet h = GetRef(\"Hi\")\nh 4\nCall h(5)",
               "5\nhi 4\nhi 5\n"},
    ScriptCase{TRAPPED("Set f = GetRef(\"NoSuch\")"), "5\n"},
    ScriptCase{"Out.Print LenB(\"ab中\") & \" \" & AscB(\"A\") & \" \" & LeftB(\"abc\", 4) & \" \" & "
               "MidB(\"abcd\", 3, 4) & \" \" & InStrB(\"abc\", \"c\")",
               "6 65 ab bc 5\n"},
    ScriptCase{"Out.Print SetLocale(1033) & \" \" & GetLocale", "2052 1033\n"},
    ScriptCase{TRAPPED("Set o = GetObject(\"x\")"), "429\n"}));

// Every function of the language's reference is there.
TEST(ConformanceBuiltinTable, HasEveryFunctionOfTheReference) {
  // The names are split at white space, so every literal but the last needs its trailing blank;
  // without it the names on either side would fuse into one.
  std::istringstream names(
      "Abs Array Asc AscB AscW Atn CBool CByte CCur CDate CDbl Chr ChrB ChrW CInt CLng Cos CreateObject CSng CStr "
      "Date DateAdd DateDiff DatePart DateSerial DateValue Day Escape Eval Execute ExecuteGlobal Exp Filter Fix "
      "FormatCurrency FormatDateTime FormatNumber FormatPercent GetLocale GetObject GetRef Hex Hour InputBox InStr "
      "InStrB InStrRev Int IsArray IsDate IsEmpty IsNull IsNumeric IsObject Join LBound LCase Left LeftB Len LenB "
      "LoadPicture Log LTrim Mid MidB Minute Month MonthName MsgBox Now Oct Replace RGB Right RightB Rnd Round RTrim "
      "ScriptEngine ScriptEngineBuildVersion ScriptEngineMajorVersion ScriptEngineMinorVersion Second SetLocale Sgn "
      "Sin Space Split Sqr StrComp String StrReverse Tan Time Timer TimeSerial TimeValue Trim TypeName UBound UCase "
      "Unescape VarType Weekday WeekdayName Year");
  // Lookup is by the lower-case name. A missing entry is reported under its original spelling and
  // the loop goes on, so one run lists all the gaps.
  for (std::string name; names >> name;)
    EXPECT_NE(script::findBuiltin(gbktext::toLowerAscii(name)), nullptr) << name;
}

}  // namespace
}  // namespace velko::test
