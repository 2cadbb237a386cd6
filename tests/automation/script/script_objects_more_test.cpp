// Dictionary.HashVal and RegExp.Replace with a function, as (script, what it
// prints).
#include <gtest/gtest.h>

#include <string>

#include "automation/script/script_test_support.h"

namespace velko::test {
namespace {

using Case = NamedScriptCase;

// Runs short scripts against a dictionary and a regular expression and compares all they print
// with a fixed text. The parameterized body below puts two lines in front of the script of a case,
// which make a new dictionary in d and a new regular expression in re, so a case holds only the
// lines that matter to it. Two groups of cases feed that one body: one asks for hash values, the
// other hands script functions to Replace. Nothing passes between cases through d or re, since
// each script makes its own.
class ObjectsMoreTest : public ::testing::TestWithParam<Case> {};

// The cases are instantiated without a name generator, so GoogleTest numbers them, and inserting a
// case shifts the numbers after it. Their names contain spaces, which a test name may not. An
// error that a case expects is printed by its script as Err.Number after On Error Resume Next, and
// so is compared as text like other output.
TEST_P(ObjectsMoreTest, PrintsExpectedOutput) {
  const Case& c = GetParam();
  // The prelude ends in a newline so that the case starts on a line of its own. A new d is empty,
  // which lets a case set CompareMode, as that can't be changed once there are keys. A new re has
  // Global off, so a case that wants every match must turn it on. For example, "ab-cd" with [a-z]+
  // gives AB05-CD35: the matches start at 0 and 3, and the whole text has 5 characters.
  EXPECT_EQ(outputOf(std::string("Set d = CreateObject(\"Scripting.Dictionary\")\nSet re = New RegExp\n") + c.script),
            c.expected);
}

// HashVal: a Long, the same for every two keys the dictionary takes as one,
// and asking adds nothing.
INSTANTIATE_TEST_SUITE_P(HashVal, ObjectsMoreTest, ::testing::Values(
    Case{"a long that does not add the key",
         "h = d.HashVal(\"abc\")\nOut.Print TypeName(h), h >= 0, d.Count, d.Exists(\"abc\"), h = d.HashVal(\"abc\")",
         "Long,True,0,False,True\n"},
    Case{"number subtypes hash as one key",
         "h = d.HashVal(1)\nOut.Print h = d.HashVal(CLng(1)), h = d.HashVal(1.0), h = d.HashVal(CByte(1)), h = d.HashVal(CDbl(\"1\"))",
         "True,True,True,True\n"},
    Case{"text mode folds case",
         "d.CompareMode = 1\nOut.Print d.HashVal(\"Key\") = d.HashVal(\"KEY\"), d.HashVal(\"中文k\") = d.HashVal(\"中文K\")",
         "True,True\n"},
    Case{"the value of a key added under it",
         "d.CompareMode = vbTextCompare\nd.Add \"Abc\", 1\nOut.Print d.HashVal(\"aBC\") = d.HashVal(d.Keys()(0))",
         "True\n"},
    Case{"keys spread over buckets",
         "Set seen = CreateObject(\"Scripting.Dictionary\")\nFor i = 1 To 50\nseen(d.HashVal(\"key\" & i)) = 1\nNext\n"
         "Out.Print seen.Count > 10",
         "True\n"},
    Case{"an array is not a key",
         "On Error Resume Next\nh = d.HashVal(Array(1))\nOut.Print Err.Number", "13\n"}));

// Replace with a function: it gets the match, each submatch, the position
// (in characters) and the whole text, and gives what the match becomes.
INSTANTIATE_TEST_SUITE_P(ReplaceWithFunction, ObjectsMoreTest, ::testing::Values(
    Case{"match position and source",
         "Function F(m, p, s)\nF = UCase(m) & p & Len(s)\nEnd Function\n"
         "re.Pattern = \"[a-z]+\"\nre.Global = True\nOut.Print re.Replace(\"ab-cd\", GetRef(\"F\"))",
         "AB05-CD35\n"},
    Case{"submatches in order",
         "Function Swap(m, a, b, pos, src)\nSwap = b & \"/\" & a\nEnd Function\n"
         "re.Pattern = \"(\\d+)-(\\d+)\"\nre.Global = True\nOut.Print re.Replace(\"1-2 and 30-40\", GetRef(\"Swap\"))",
         "2/1 and 40/30\n"},
    Case{"a group that took no part is empty",
         "Function G(m, a, b, p, s)\nG = \"[\" & IsEmpty(a) & \",\" & b & \"]\"\nEnd Function\n"
         "re.Pattern = \"(x)?(\\d)\"\nre.Global = True\nOut.Print re.Replace(\"x1 2\", GetRef(\"G\"))",
         "[False,1] [True,2]\n"},
    Case{"only the first without global",
         "Function F(m, p, s)\nF = \"<\" & m & \">\"\nEnd Function\n"
         "re.Pattern = \"o\"\nOut.Print re.Replace(\"foo\", GetRef(\"F\"))",
         "f<o>o\n"},
    Case{"held in a variable, counting calls",
         "Dim n\nFunction F(m, p, s)\nn = n + 1\nF = n\nEnd Function\nSet fn = GetRef(\"F\")\n"
         "re.Pattern = \"\\w\"\nre.Global = True\nOut.Print re.Replace(\"a b c\", fn), n",
         "1 2 3,3\n"},
    Case{"positions count chinese characters",
         "Function F(m, p, s)\nF = p\nEnd Function\n"
         "re.Pattern = \"\\d+\"\nre.Global = True\nOut.Print re.Replace(\"经验12点3\", GetRef(\"F\"))",
         "经验2点5\n"},
    Case{"no match calls nothing",
         "Function F(m, p, s)\nOut.Print \"called\"\nEnd Function\n"
         "re.Pattern = \"z\"\nOut.Print re.Replace(\"abc\", GetRef(\"F\"))",
         "abc\n"},
    Case{"an error inside reaches the caller",
         "Function F(m, p, s)\nF = 1 / 0\nEnd Function\n"
         "re.Pattern = \"a\"\nOn Error Resume Next\nx = re.Replace(\"a\", GetRef(\"F\"))\nOut.Print Err.Number",
         "11\n"},
    Case{"the function may use the same regexp",
         "Function F(m, p, s)\nre.Pattern = \"x\"\nF = re.Replace(\"x\" & m, \"y\")\nEnd Function\n"
         "re.Pattern = \"\\d\"\nre.Global = True\nOut.Print re.Replace(\"1 2\", GetRef(\"F\"))",
         "y1 y2\n"},
    // Objects passed elsewhere stand for their default value.
    Case{"a match object as the text",
         "re.Pattern = \"\\w+\"\nre.Global = True\nSet m = re.Execute(\"hello world\")(1)\nre.Pattern = \"or\"\n"
         "Out.Print re.Test(m), re.Replace(m, \"OR\")",
         "True,wORld\n"},
    Case{"a default member that gives an object again is 13",
         "Class Selfish\nPublic Default Property Get Self\nSet Self = Me\nEnd Property\nEnd Class\n"
         "re.Pattern = \"a\"\nOn Error Resume Next\nx = re.Test(New Selfish)\nOut.Print Err.Number",
         "13\n"},
    Case{"nothing as the replacement is 91",
         "re.Pattern = \"a\"\nOn Error Resume Next\nx = re.Replace(\"a\", Nothing)\nOut.Print Err.Number",
         "91\n"}));

}  // namespace
}  // namespace velko::test
