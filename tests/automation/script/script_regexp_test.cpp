// VBScript.RegExp and New RegExp, as (script, what it prints).
#include <gtest/gtest.h>

#include <string>

#include "automation/script/script_test_support.h"

namespace velko::test {
namespace {

using Case = NamedScriptCase;

// Checks the regular expression object of the script language by running small scripts and
// comparing their printed output. The body below creates the object in re ahead of the script of
// each case, so the script only sets the pattern and flags it needs and prints results. One group
// of cases covers the members and the pattern syntax, the other text with double-byte characters.
// Flags set by one case can't reach another, because every script starts with a new object.
class RegExpTest : public ::testing::TestWithParam<Case> {};

// Both groups run through this one body. A case relies on the defaults of a new object, with
// Global, IgnoreCase and Multiline off, and several print a result before and after switching a
// flag on.
TEST_P(RegExpTest, PrintsExpectedOutput) {
  const Case& c = GetParam();
  EXPECT_EQ(outputOf(std::string("Set re = New RegExp\n") + c.script), c.expected);
}

// A group that took no part still counts in SubMatches and reads as Empty, so "010-8888" has three
// entries. An empty match must move the search on by one character or a global Replace would never
// end: x* on "abc" matches at 0, 1, 2 and 3 and gives "-a-b-c-". The bad pattern is assigned
// before On Error Resume Next, so the assignment itself must succeed and error 5017 must come from
// Test.
INSTANTIATE_TEST_SUITE_P(Members, RegExpTest, ::testing::Values(
    Case{"test", "re.Pattern = \"^\\d+$\"\nOut.Print re.Test(\"123\"), re.Test(\"12a\")", "True,False\n"},
    Case{"created by progid", "Set r = CreateObject(\"VBScript.RegExp\")\nr.Pattern = \"b\"\nOut.Print r.Test(\"abc\"), r.Pattern", "True,b\n"},
    Case{"ignore case", "re.Pattern = \"hello\"\nOut.Print re.Test(\"HeLLo\")\nre.IgnoreCase = True\nOut.Print re.Test(\"HeLLo\"), re.IgnoreCase", "False\nTrue,True\n"},
    Case{"replace first only", "re.Pattern = \"o\"\nOut.Print re.Replace(\"foo boo\", \"0\")", "f0o boo\n"},
    Case{"replace global", "re.Pattern = \"o\"\nre.Global = True\nOut.Print re.Replace(\"foo boo\", \"0\")", "f00 b00\n"},
    Case{"replace groups", "re.Pattern = \"(\\w+)@(\\w+)\"\nre.Global = True\nOut.Print re.Replace(\"ann@home bob@work\", \"$2:$1\")", "home:ann work:bob\n"},
    Case{"replace whole match and dollar", "re.Pattern = \"\\d+\"\nre.Global = True\nOut.Print re.Replace(\"a1b22\", \"[$&]$$\")", "a[1]$b[22]$\n"},
    Case{"execute matches", "re.Pattern = \"\\d+\"\nre.Global = True\nSet ms = re.Execute(\"a12bc345d6\")\nOut.Print ms.Count\nFor Each m In ms\nOut.Print m.Value, m.FirstIndex, m.Length\nNext", "3\n12,1,2\n345,5,3\n6,9,1\n"},
    Case{"execute without global finds one", "re.Pattern = \"\\d\"\nSet ms = re.Execute(\"1 2 3\")\nOut.Print ms.Count, ms(0), ms.Item(0).Value", "1,1,1\n"},
    Case{"submatches", "re.Pattern = \"(\\d+)-(\\d+)(x)?\"\nSet m = re.Execute(\"tel 010-8888\")(0)\nOut.Print m.SubMatches.Count, m.SubMatches(0), m.SubMatches(1), IsEmpty(m.SubMatches(2))\nFor Each s In m.SubMatches\nOut.Print \"[\" & s & \"]\"\nNext", "3,010,8888,True\n[010]\n[8888]\n[]\n"},
    Case{"no match", "re.Pattern = \"z\"\nSet ms = re.Execute(\"abc\")\nOut.Print ms.Count, re.Replace(\"abc\", \"y\")", "0,abc\n"},
    Case{"multiline anchors", "re.Pattern = \"^\\w+$\"\nre.Global = True\ns = \"ab\" & vbLf & \"cd\"\nOut.Print re.Execute(s).Count\nre.Multiline = True\nOut.Print re.Execute(s).Count", "0\n2\n"},
    Case{"dollar is the very end", "re.Pattern = \"b$\"\nOut.Print re.Test(\"ab\" & vbLf)", "False\n"},
    Case{"empty matches advance", "re.Pattern = \"x*\"\nre.Global = True\nOut.Print re.Replace(\"abc\", \"-\")", "-a-b-c-\n"},
    Case{"unicode escape of ascii", "re.Pattern = \"\\u0041\\x42\"\nOut.Print re.Test(\"AB\")", "True\n"},
    Case{"bad pattern is 5017", "re.Pattern = \"(a\"\nOn Error Resume Next\nx = re.Test(\"a\")\nOut.Print Err.Number", "5017\n"}));

// GBK text: a match never starts inside a double-byte character, "." takes a
// whole character, and positions count characters.
INSTANTIATE_TEST_SUITE_P(ChineseText, RegExpTest, ::testing::Values(
    Case{"first index in characters", "re.Pattern = \"\\d+\"\nSet m = re.Execute(\"经验123\")(0)\nOut.Print m.FirstIndex, m.Length, m.Value", "2,3,123\n"},
    Case{"dot is one character", "re.Pattern = \"^(.)(.)$\"\nSet m = re.Execute(\"你好\")(0)\nOut.Print m.SubMatches(0), m.SubMatches(1)", "你,好\n"},
    // The second byte of 丁 (0xB6 0xA1) and of 丂 (0x81 0x40: "@") must not match.
    Case{"no match inside a character", "re.Pattern = \"@\"\nOut.Print re.Test(\"丂\"), re.Test(\"丂@\"), re.Execute(\"丂@\")(0).FirstIndex", "False,True,1\n"},
    Case{"chinese pattern", "re.Pattern = \"你(\\d+)点\"\nre.Global = True\nOut.Print re.Replace(\"得到你12点经验\", \"<$1>\")", "得到<12>经验\n"}));

}  // namespace
}  // namespace velko::test
