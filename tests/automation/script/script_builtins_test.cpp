// Built-in functions, GBK-aware string functions first.
#include <gtest/gtest.h>

#include "automation/script/script_test_support.h"
#include "support/recording_ui.h"
#include "common/text_codec.h"

namespace velko::test {
namespace {

using Case = ScriptCase;

// Carries no state of its own: the suites below supply one expression and its printed form per
// case.
class BuiltinTest : public ::testing::TestWithParam<Case> {};

TEST_P(BuiltinTest, PrintsExpectedValue) {
  // Now, Date, Time and Timer read this clock, so the Dates cases can expect exact values.
  FixedClock clock;
  RunOptions options;
  options.clock = &clock;
  // The case is a bare expression put straight after Out.Print, which ends its output with the
  // newline added to the expected text below.
  ScriptRun run = runScript(std::string("Out.Print ") + GetParam().script, options);
  EXPECT_TRUE(run.ok) << run.report;
  EXPECT_EQ(run.output, std::string(GetParam().expected) + "\n");
}

// Positions and lengths count characters, not bytes: "中文abc" is 7 bytes in GBK but has Len 5. A
// start position does not shift the result, so InStr from 3 still answers 6, counted from the
// front. Replace with start 3 drops what lies before it: "abcabc" becomes "ca-c". Asc gives the
// GBK code as a signed 16-bit number: 啊 is 0xB0A1, 45217, and 45217 - 65536 = -20319. AscW gives
// the Unicode value instead.
INSTANTIATE_TEST_SUITE_P(ChineseText, BuiltinTest, ::testing::Values(
    Case{"Len(\"中文abc\")", "5"},
    Case{"Left(\"中文abc\", 1)", "中"},
    Case{"Right(\"中文abc\", 4)", "文abc"},
    Case{"Mid(\"中文abc\", 2, 2)", "文a"},
    Case{"Mid(\"中文abc\", 3)", "abc"},
    Case{"Mid(\"中文\", 9)", ""},
    Case{"InStr(\"中文abc文\", \"文\")", "2"},
    Case{"InStr(3, \"中文abc文\", \"文\")", "6"},
    // 0xD5 0x5B is one character whose second byte is '[': no match inside it.
    Case{"InStr(\"战[\", \"[\")", "2"},
    Case{"InStrRev(\"中文abc文\", \"文\")", "6"},
    Case{"InStrRev(\"中文abc文\", \"文\", 5)", "2"},
    Case{"InStr(1, \"ABC\", \"b\", 1)", "2"},
    Case{"InStr(\"ABC\", \"b\")", "0"},
    Case{"UCase(\"abc中文\")", "ABC中文"},
    Case{"LCase(\"ABC\")", "abc"},
    Case{"Replace(\"你好你好\", \"好\", \"们\")", "你们你们"},
    Case{"Replace(\"aAa\", \"a\", \"x\", 1, -1, 1)", "xxx"},
    Case{"Replace(\"abcabc\", \"b\", \"-\", 3)", "ca-c"},
    Case{"Replace(\"abab\", \"a\", \"\", 1, 1)", "bab"},
    Case{"StrReverse(\"中a文\")", "文a中"},
    Case{"Asc(\"啊\")", "-20319"},
    Case{"Chr(-20319)", "啊"},
    Case{"AscW(\"啊\")", "21834"},
    Case{"ChrW(21834)", "啊"}));

// Split with a limit of 2 leaves the rest unsplit in the last element, and splitting "" gives an
// array with upper bound -1. Hex follows the width of the number's type: -1 fits 16 bits and gives
// FFFF, while -40000 needs 32 and gives FFFF63C0. FormatNumber rounds a half away from zero, so
// 0.5 becomes 1, where CInt and Round go to the even neighbour.
INSTANTIATE_TEST_SUITE_P(Strings, BuiltinTest, ::testing::Values(
    Case{"Join(Split(\"a,b,,c\", \",\"), \"|\")", "a|b||c"},
    Case{"UBound(Split(\"a b c\"))", "2"},
    Case{"UBound(Split(\"\"))", "-1"},
    Case{"Join(Split(\"a,b,c\", \",\", 2), \"|\")", "a|b,c"},
    Case{"Join(Array(1, 2, 3))", "1 2 3"},
    Case{"\"[\" & Trim(\"  x  \") & \"]\"", "[x]"},
    Case{"\"[\" & LTrim(\"  x  \") & \"]\"", "[x  ]"},
    Case{"\"[\" & RTrim(\"  x  \") & \"]\"", "[  x]"},
    Case{"\"[\" & Space(3) & \"]\"", "[   ]"},
    Case{"String(3, \"*\")", "***"},
    Case{"String(2, 65)", "AA"},
    Case{"String(2, \"中\")", "中中"},
    Case{"StrComp(\"a\", \"b\")", "-1"},
    Case{"StrComp(\"a\", \"A\", 1)", "0"},
    Case{"StrComp(\"b\", \"a\")", "1"},
    Case{"Chr(65) & Asc(\"A\")", "A65"},
    Case{"Hex(255) & \" \" & Hex(-1) & \" \" & Hex(-40000) & \" \" & Oct(8)", "FF FFFF FFFF63C0 10"},
    Case{"Hex(65536)", "10000"},
    Case{"FormatNumber(1234567.891)", "1,234,567.89"},
    Case{"FormatNumber(0.5, 0)", "1"},
    Case{"FormatNumber(-1234.5, 1, , , 0)", "-1234.5"},
    Case{"FormatNumber(0.25, 2, 0)", ".25"},
    Case{"Len(12345)", "5"}));

// Several results are joined without a separator, so read them piece by piece: "24-2" is 2, 4 and
// -2, as halves round to the even number. "8238204" is String 8, Integer 2, Long 3 and 8204, the
// array flag 8192 plus Variant 12. The twenty-digit text is past exact whole numbers and prints as
// a Double with 15 significant digits.
INSTANTIATE_TEST_SUITE_P(Conversions, BuiltinTest, ::testing::Values(
    Case{"CInt(2.5) & CInt(3.5) & CInt(-2.5)", "24-2"},
    Case{"CLng(\"12\") + 1", "13"},
    Case{"TypeName(CLng(1))", "Long"},
    Case{"CDbl(\"1.5E3\")", "1500"},
    Case{"CBool(\"true\") & CBool(0) & CBool(\"5\")", "TrueFalseTrue"},
    Case{"CStr(1.5) & TypeName(CStr(1))", "1.5String"},
    Case{"CDate(\"2024-02-29\")", "2024/2/29"},
    Case{"CDate(\"13:04\")", "13:04:00"},
    Case{"IsNumeric(\"12.5\") & IsNumeric(\" -3 \") & IsNumeric(\"abc\") & IsNumeric(\"\")", "TrueTrueFalseFalse"},
    Case{"IsNumeric(Empty) & IsNumeric(Null) & IsNumeric(True)", "TrueFalseTrue"},
    Case{"IsEmpty(Empty) & IsEmpty(\"\") & IsNull(Null) & IsObject(Out) & IsObject(1)", "TrueFalseTrueTrueFalse"},
    Case{"TypeName(Array()) & TypeName(Nothing) & TypeName(Null) & TypeName(\"\") & TypeName(True) & TypeName(1.5)", "Variant()NothingNullStringBooleanDouble"},
    Case{"VarType(\"x\") & VarType(1) & VarType(40000) & VarType(Array(1))", "8238204"},
    Case{"UBound(Array(1, 2, 3)) & LBound(Array(1, 2, 3))", "20"},
    Case{"UBound(Array())", "-1"},
    Case{"vbCrLf = Chr(13) & Chr(10)", "True"},
    Case{"vbRed & \" \" & vbBlue & \" \" & vbYesNo & \" \" & vbTextCompare", "255 16711680 4 1"},
    Case{"Len(vbNullChar) & Len(vbNullString) & (vbTab = Chr(9))", "10True"},
    Case{"TypeName(vbObjectError)", "Long"},
    // Whole numbers in text, signed, padded, with leading zeros, up to
    // eighteen digits and beyond.
    Case{"CLng(\" 42 \") & \" \" & CLng(\"-17\") & \" \" & CLng(\"+5\") & \" \" & CInt(\"007\") & \" \" & CLng(\"-0\")",
         "42 -17 5 7 0"},
    Case{"(CDbl(\"123456789012345678\") = 123456789012345678) & \" \" & CDbl(\"12345678901234567890\")",
         "True 1.23456789012346E+19"},
    Case{"IsNumeric(\"12a\") & IsNumeric(\"-\") & IsNumeric(\"1 2\")", "FalseFalseFalse"}));

// A built-in is given the values its arguments had when they were
// evaluated, left to right, even when a later argument changes a variable
// an earlier one named, and code run by Execute may replace the variable
// that held it.
class BuiltinArgumentTest : public ::testing::TestWithParam<NamedScriptCase> {};

// Here a case is a whole script that does its own printing, so the expected text includes every
// newline.
TEST_P(BuiltinArgumentTest, PrintsExpectedOutput) { EXPECT_EQ(outputOf(GetParam().script), GetParam().expected); }

// In the first case s is passed by reference: Change sets it to "zzzz" and returns 2, yet Mid must
// still cut "bcd" from the old alphabet. In the second, the running text overwrites the variable
// it came from and must still reach its Print. In the third, "/" is at position 8, so Mid(s, 4, 4)
// gives "1234". The case names become test names, so they may hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(Values, BuiltinArgumentTest, ::testing::Values(
    NamedScriptCase{"LaterArgumentChangesEarlierVariable",
                    "Function Change(x)\n  x = \"zzzz\"\n  Change = 2\nEnd Function\n"
                    "s = \"abcdefghijklmnopqrstuvwxyz\"\nOut.Print Mid(s, Change(s), 3) & \" \" & s\n",
                    "bcd zzzz\n"},
    NamedScriptCase{"ExecuteReplacesItsOwnCode",
                    "code = \"code = 5 : Out.Print \"\"ran\"\"\"\nExecute code\nOut.Print code\n", "ran\n5\n"},
    NamedScriptCase{"VariablesReadInPlace",
                    "s = \"hp 1234/5678 mp 90/120 and more\" : p = InStr(s, \"/\")\n"
                    "Out.Print Mid(s, 4, p - 4) & \"|\" & Left(s, 2) & \"|\" & Right(s, 4) & \"|\" & Len(s) & \"|\" & "
                    "Trim(\"  x \") & \"|\" & InStr(3, s, \"p\") & \"|\" & Mid(12345, 2, 2)\n",
                    "1234|hp|more|31|x|15|23\n"}),
    [](const ::testing::TestParamInfo<NamedScriptCase>& info) { return std::string(info.param.name); });

// Int goes down to the lower whole number and Fix cuts towards zero, which differ only below zero:
// -2.5 gives -3 and -2. "-101" is the three signs -1, 0 and 1 joined. Rounding the Exp, Log and
// Atn results hides floating-point noise.
INSTANTIATE_TEST_SUITE_P(Math, BuiltinTest, ::testing::Values(
    Case{"Abs(-3) & \" \" & Abs(-2.5)", "3 2.5"},
    Case{"Int(-2.5) & \" \" & Fix(-2.5) & \" \" & Int(2.7)", "-3 -2 2"},
    Case{"TypeName(Int(3))", "Integer"},
    Case{"Round(2.5) & \" \" & Round(3.5) & \" \" & Round(-2.5)", "2 4 -2"},
    Case{"Round(1.2345, 2)", "1.23"},
    Case{"Round(7)", "7"},
    Case{"Sqr(16)", "4"},
    Case{"Sgn(-4) & Sgn(0) & Sgn(3)", "-101"},
    Case{"Round(Exp(1), 5) & \" \" & Round(Log(100) / Log(10), 5)", "2.71828 2"},
    Case{"Round(Atn(1) * 4, 6)", "3.141593"}));

// Timer is the seconds since midnight: 13 * 3600 + 4 * 60 + 5 = 47045, plus the clock's quarter
// second. DateSerial carries excess days over, so 30 February 2024 is 1 March, whereas DateAdd by
// month or year stops at the month's last day. DateDiff counts boundaries crossed, not elapsed
// time: 10:59 to 11:01 is one hour, and Saturday to Sunday is one week.
INSTANTIATE_TEST_SUITE_P(Dates, BuiltinTest, ::testing::Values(
    Case{"Now", "2024/1/5 13:04:05"},
    Case{"Date", "2024/1/5"},
    Case{"Time", "13:04:05"},
    Case{"Timer", "47045.25"},
    Case{"Hour(Now) & \":\" & Minute(Now) & \":\" & Second(Now)", "13:4:5"},
    Case{"Year(#2024-01-05#) & \"-\" & Month(#2024-01-05#) & \"-\" & Day(#2024-01-05#)", "2024-1-5"},
    Case{"Year(#1/5/2024#)", "2024"},
    Case{"Weekday(#2024-01-05#)", "6"},
    Case{"DateSerial(2024, 2, 30)", "2024/3/1"},
    Case{"DateSerial(2024, 13, 1)", "2025/1/1"},
    Case{"TimeSerial(25, 0, 0)", "1899/12/31 1:00:00"},
    Case{"DateAdd(\"m\", 1, #2024-01-31#)", "2024/2/29"},
    Case{"DateAdd(\"yyyy\", 1, #2024-02-29#)", "2025/2/28"},
    Case{"DateAdd(\"d\", -1, #2024-03-01#)", "2024/2/29"},
    Case{"DateAdd(\"h\", 36, #2024-01-05#)", "2024/1/6 12:00:00"},
    Case{"DateAdd(\"n\", 90, \"2024-01-05 23:00\")", "2024/1/6 0:30:00"},
    Case{"DateDiff(\"d\", #2024-01-01#, #2024-03-01#)", "60"},
    Case{"DateDiff(\"m\", #2024-01-31#, #2024-02-01#)", "1"},
    Case{"DateDiff(\"yyyy\", #2023-12-31#, #2024-01-01#)", "1"},
    Case{"DateDiff(\"h\", \"2024-01-05 10:59\", \"2024-01-05 11:01\")", "1"},
    Case{"DateDiff(\"s\", \"10:00:00\", \"10:01:30\")", "90"},
    Case{"DateDiff(\"ww\", #2024-01-06#, #2024-01-07#)", "1"},
    Case{"IsDate(\"2024-01-05\") & IsDate(\"hello\")", "TrueFalse"}));

// Answers are used up in call order. The first MsgBox is a statement and drops its Ok, so the
// script prints 7 for No and 2 for Cancel. The interface receives GBK text, while the script and
// its output are UTF-8 here. Without a title argument the caption is "VBScript".
TEST(MsgBoxTest, ShowsGbkTextAndAnswersFromTheUserInterface) {
  RecordingUserInterface ui;
  ui.messageAnswers = {MessageResult::Ok, MessageResult::No, MessageResult::Cancel};
  RunOptions options;
  options.ui = &ui;
  ScriptRun run = runScript(
      "MsgBox \"哈哈，你已经断线了\"\n"
      "Out.Print MsgBox(\"继续?\", vbYesNo + vbQuestion, \"问题\")\n"
      "Out.Print MsgBox(\"取消?\", vbOKCancel)",
      options);
  ASSERT_TRUE(run.ok) << run.report;
  EXPECT_EQ(run.output, "7\n2\n");
  // An ASSERT, since the lines below index into calls and must not run when it is shorter.
  ASSERT_EQ(ui.calls.size(), 3u);
  EXPECT_EQ(ui.calls[0].text, gbk(u8"哈哈，你已经断线了"));
  EXPECT_EQ(ui.calls[0].caption, "VBScript");
  EXPECT_EQ(ui.calls[1].caption, gbk(u8"问题"));
}

// A missing answer stands for Cancel and must come back as Empty, not as "", for which IsEmpty
// would be False. The first box offers "南" as its default, but the interface's answer "北" is what
// the script gets.
TEST(InputBoxTest, ReturnsTheAnswerOrEmptyWhenCancelled) {
  RecordingUserInterface ui;
  ui.inputAnswers = {gbk(u8"北"), std::nullopt};
  RunOptions options;
  options.ui = &ui;
  ScriptRun run = runScript(
      "a = InputBox(\"方向?\", \"走路\", \"南\")\nOut.Print a\nb = InputBox(\"再来?\")\nOut.Print IsEmpty(b)",
      options);
  ASSERT_TRUE(run.ok) << run.report;
  EXPECT_EQ(run.output, "北\nTrue\n");
  ASSERT_EQ(ui.calls.size(), 2u);
  EXPECT_EQ(ui.calls[0].text, gbk(u8"方向?"));
  EXPECT_EQ(ui.calls[0].caption, gbk(u8"走路"));
}

}  // namespace
}  // namespace velko::test
