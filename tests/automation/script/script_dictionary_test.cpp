// Scripting.Dictionary, as (script, what it prints).
#include <gtest/gtest.h>

#include <string>

#include "automation/script/script_test_support.h"

namespace velko::test {
namespace {

using Case = NamedScriptCase;

// Drives one scripted dictionary per table row. A row holds only the body of a script; the test
// puts the line that creates `d` in front of it, runs the whole and compares the printed text. The
// fixture keeps no state, so rows do not depend on one another or on their order.
class DictionaryTest : public ::testing::TestWithParam<Case> {};

TEST_P(DictionaryTest, PrintsExpectedOutput) {
  const Case& c = GetParam();
  // The added line ends in a newline, so a row can begin with its own statement. It also moves the
  // row's text down by one script line, which does not matter here because the rows print error
  // numbers and not line numbers.
  std::string script = std::string("Set d = CreateObject(\"Scripting.Dictionary\")\n") + c.script;
  EXPECT_EQ(outputOf(script), c.expected);
}

// Rows that expect an error switch on Resume Next first, since otherwise the run would stop before
// the number is printed. A failed Add must leave the old value: after 457, `d("a")` is still 1.
// Keys compare by value across number types, so 1, CLng(1) and 1.0 are one key, while the string
// "1" is another. Reading an unknown key inserts it with Empty, which is why Count becomes 1 in
// that row.
INSTANTIATE_TEST_SUITE_P(Members, DictionaryTest, ::testing::Values(
    Case{"add and item", "d.Add \"a\", 1\nd.Add \"b\", \"two\"\nOut.Print d.Item(\"a\"), d(\"b\"), d.Count", "1,two,2\n"},
    Case{"insertion order", "d.Add \"z\", 1\nd.Add \"a\", 2\nd.Add \"m\", 3\nFor Each k In d\ns = s & k & d(k)\nNext\nOut.Print s", "z1a2m3\n"},
    Case{"keys and items arrays", "d.Add \"x\", 10\nd.Add \"y\", 20\nk = d.Keys\ni = d.Items\nOut.Print UBound(k), k(1), i(0), Join(d.Keys, \"+\")", "1,y,10,x+y\n"},
    Case{"for each over keys array", "d(\"p\") = 1\nd(\"q\") = 2\nFor Each k In d.Keys\nOut.Print k\nNext", "p\nq\n"},
    Case{"exists", "d.Add \"a\", 1\nOut.Print d.Exists(\"a\"), d.Exists(\"A\"), d.Exists(\"b\")", "True,False,False\n"},
    Case{"item assignment adds and replaces", "d(\"a\") = 1\nd(\"a\") = 2\nd.Item(\"b\") = 3\nOut.Print d.Count, d(\"a\"), d(\"b\")", "2,2,3\n"},
    Case{"reading a missing key adds it", "x = d(\"nope\")\nOut.Print IsEmpty(x), d.Count, d.Exists(\"nope\")", "True,1,True\n"},
    Case{"remove and removeall", "d.Add 1, \"a\"\nd.Add 2, \"b\"\nd.Add 3, \"c\"\nd.Remove 2\nOut.Print d.Count, Join(d.Items, \"\")\nd.RemoveAll\nOut.Print d.Count", "2,ac\n0\n"},
    Case{"numbers and strings are different keys", "d.Add 1, \"n\"\nd.Add \"1\", \"s\"\nOut.Print d.Count, d(1), d(\"1\")", "2,n,s\n"},
    Case{"number subtypes are one key", "d.Add 1, \"a\"\nOut.Print d.Exists(CLng(1)), d.Exists(1.0)", "True,True\n"},
    Case{"text compare mode", "d.CompareMode = 1\nd.Add \"Key\", 1\nOut.Print d.Exists(\"KEY\"), d(\"key\"), d.CompareMode\nOn Error Resume Next\nd.Add \"kEy\", 2\nOut.Print Err.Number", "True,1,1\n457\n"},
    Case{"compare mode only while empty", "d.Add 1, 1\nOn Error Resume Next\nd.CompareMode = 1\nOut.Print Err.Number, d.CompareMode", "5,0\n"},
    Case{"key renames", "d.Add \"old\", 5\nd.Key(\"old\") = \"new\"\nOut.Print d.Exists(\"old\"), d(\"new\")", "False,5\n"},
    Case{"duplicate add is 457", "d.Add \"a\", 1\nOn Error Resume Next\nd.Add \"a\", 2\nOut.Print Err.Number, d(\"a\")", "457,1\n"},
    Case{"remove missing is 32811", "On Error Resume Next\nd.Remove \"x\"\nOut.Print Err.Number", "32811\n"},
    Case{"objects as values", "Class P\nPublic X\nEnd Class\nSet p = New P\np.X = 4\nd.Add \"p\", p\nSet q = d(\"p\")\nOut.Print q.X, d(\"p\").X, TypeName(d.Item(\"p\"))", "4,4,P\n"},
    Case{"typename", "Out.Print TypeName(d), IsObject(d)", "Dictionary,True\n"},
    Case{"empty keys array", "k = d.Keys\nOut.Print UBound(k)", "-1\n"},
    Case{"chinese keys", "d(\"中文\") = \"是\"\nOut.Print d(\"中文\"), Len(d.Keys()(0))", "是,2\n"}));

}  // namespace
}  // namespace velko::test
