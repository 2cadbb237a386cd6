// Classes, objects, With and For Each, as (script, what it prints).
#include <gtest/gtest.h>

#include <string>

#include "automation/script/script_test_support.h"

namespace velko::test {
namespace {

using Case = NamedScriptCase;

// Runs short scripts that define classes, open With blocks and walk arrays with For Each, and
// compares everything they print with the expected text. Three tables feed one parameterised body,
// which passes the script to outputOf and checks the whole string, line ends included. Longer
// scenarios are separate tests: a shared Counter class, the release of a long object chain, and
// what Class_Terminate may do to its object or to the running script. Out.Print joins its
// arguments with commas, so two values expected as Empty,True come from one call.
class ObjectTest : public ::testing::TestWithParam<Case> {};

TEST_P(ObjectTest, PrintsExpectedOutput) {
  const Case& c = GetParam();
  EXPECT_EQ(outputOf(c.script), c.expected);
}

// Class_Initialize sets m_count to 10, so a test can tell whether it ran. The Let procedure leaves
// early for a negative value and keeps the old count, while Twice reads the count through Me and
// so goes by way of the Get procedure. The text ends in a line break because a script body is
// joined straight onto it.
const char* const kCounter =
    "Class Counter\n"
    "  Private m_count\n"
    "  Public Name\n"
    "  Private Sub Class_Initialize\n    m_count = 10\n  End Sub\n"
    "  Public Sub Add(n)\n    m_count = m_count + n\n  End Sub\n"
    "  Public Property Get Count\n    Count = m_count\n  End Property\n"
    "  Public Property Let Count(v)\n    If v < 0 Then Exit Property\n    m_count = v\n  End Property\n"
    "  Function Twice()\n    Twice = Me.Count * 2\n  End Function\n"
    "End Class\n";

std::string withCounter(const char* body) { return std::string(kCounter) + body; }

// Rows are numbered, not named, in the test list: their names contain spaces, which GoogleTest
// does not accept in a test name. Many rows name a variable like its class except for case, as in
// Set p = New P, so the two must be told apart. Class_Terminate has to run when the last reference
// goes: with t and u on one object, clearing t prints nothing and clearing u prints bye. A
// temporary dies within its own statement, so bye comes before the 5 that its method returned.
INSTANTIATE_TEST_SUITE_P(Classes, ObjectTest, ::testing::Values(
    Case{"fields start empty", "Class P\nPublic X\nDim Y\nEnd Class\nSet p = New P\nOut.Print TypeName(p.X), IsEmpty(p.Y)", "Empty,True\n"},
    Case{"public field set and read", "Class P\nPublic X\nEnd Class\nSet p = New P\np.X = 5\nOut.Print p.X + 1", "6\n"},
    Case{"typename and vartype", "Class Point\nEnd Class\nSet p = New Point\nOut.Print TypeName(p), VarType(p), IsObject(p)", "Point,9,True\n"},
    Case{"two objects keep their own fields", "Class P\nPublic X\nEnd Class\nSet a = New P\nSet b = New P\na.X = 1\nb.X = 2\nOut.Print a.X & b.X", "12\n"},
    Case{"set shares one object", "Class P\nPublic X\nEnd Class\nSet a = New P\nSet b = a\nb.X = 7\nOut.Print a.X, a Is b", "7,True\n"},
    Case{"is nothing", "Class P\nEnd Class\nDim o\nSet o = New P\nOut.Print o Is Nothing\nSet o = Nothing\nOut.Print o Is Nothing", "False\nTrue\n"},
    Case{"property set", "Class Box\nPrivate m_o\nProperty Set Item(o)\nSet m_o = o\nEnd Property\nProperty Get Item\nSet Item = m_o\nEnd Property\nEnd Class\nClass P\nPublic X\nEnd Class\nSet b = New Box\nSet p = New P\np.X = 3\nSet b.Item = p\nOut.Print b.Item.X", "3\n"},
    Case{"method call inside class without Me", "Class C\nFunction A()\nA = B() + 1\nEnd Function\nPrivate Function B()\nB = 41\nEnd Function\nEnd Class\nSet c = New C\nOut.Print c.A()", "42\n"},
    Case{"property with an argument", "Class V\nPrivate d(3)\nProperty Get At(i)\nAt = d(i)\nEnd Property\nProperty Let At(i, v)\nd(i) = v\nEnd Property\nEnd Class\nSet v = New V\nv.At(2) = \"x\"\nOut.Print v.At(2) & \"|\" & v.At(1) & \"|\"", "x||\n"},
    Case{"default property", "Class L\nPrivate m\nPublic Default Property Get Value\nValue = \"v\" & m\nEnd Property\nSub Class_Initialize\nm = 1\nEnd Sub\nEnd Class\nSet o = New L\nv = o\nOut.Print v\nx = o & \"!\"\nOut.Print x, o = \"v1\"", "v1\nv1!,True\n"},
    Case{"default function with argument", "Class Sq\nPublic Default Function F(n)\nF = n * n\nEnd Function\nEnd Class\nSet s = New Sq\nOut.Print s(7)", "49\n"},
    Case{"me passes the object", "Class N\nPublic V\nFunction Self()\nSet Self = Me\nEnd Function\nEnd Class\nSet n = New N\nOut.Print n.Self() Is n", "True\n"},
    Case{"terminate at set nothing", "Class T\nSub Class_Terminate\nOut.Print \"bye\"\nEnd Sub\nEnd Class\nSet t = New T\nSet u = t\nSet t = Nothing\nOut.Print \"one left\"\nSet u = Nothing\nOut.Print \"end\"", "one left\nbye\nend\n"},
    Case{"terminate when a local goes", "Class T\nSub Class_Terminate\nOut.Print \"bye\"\nEnd Sub\nEnd Class\nSub S\nDim t\nSet t = New T\nOut.Print \"in\"\nEnd Sub\nS\nOut.Print \"out\"", "in\nbye\nout\n"},
    Case{"terminate at the end of the script", "Class T\nPublic N\nSub Class_Terminate\nOut.Print \"bye \" & N\nEnd Sub\nEnd Class\nSet t = New T\nt.N = 1\nOut.Print \"end\"", "end\nbye 1\n"},
    Case{"terminate of a temporary", "Class T\nSub Class_Terminate\nOut.Print \"bye\"\nEnd Sub\nFunction F()\nF = 5\nEnd Function\nEnd Class\nx = (New T).F()\nOut.Print x", "bye\n5\n"},
    Case{"objects in an array", "Class P\nPublic X\nEnd Class\nDim a(2)\nFor i = 0 To 2\nSet a(i) = New P\na(i).X = i * i\nNext\nOut.Print a(2).X", "4\n"},
    Case{"linked list", "Class Node\nPublic Value, NextNode\nEnd Class\nSet head = Nothing\nFor i = 1 To 3\nSet n = New Node\nn.Value = i\nSet n.NextNode = head\nSet head = n\nNext\nSet p = head\nDo Until p Is Nothing\ns = s & p.Value\nSet p = p.NextNode\nLoop\nOut.Print s", "321\n"},
    Case{"private member refused outside", "Class C\nPrivate Sub Hidden\nEnd Sub\nEnd Class\nSet c = New C\nOn Error Resume Next\nc.Hidden\nOut.Print Err.Number", "438\n"},
    Case{"missing member", "Class C\nEnd Class\nSet c = New C\nOn Error Resume Next\nx = c.Nope\nOut.Print Err.Number", "438\n"},
    Case{"member of nothing", "Dim o\nSet o = Nothing\nOn Error Resume Next\nx = o.Foo\nOut.Print Err.Number", "91\n"},
    Case{"object without default used as value", "Class C\nEnd Class\nSet c = New C\nOn Error Resume Next\nx = c & \"\"\nOut.Print Err.Number", "438\n"},
    Case{"undeclared class", "On Error Resume Next\nSet x = New Missing\nOut.Print Err.Number", "506\n"},
    Case{"byref argument to a method", "Class C\nSub Bump(n)\nn = n + 1\nEnd Sub\nEnd Class\nSet c = New C\nx = 1\nc.Bump x\nOut.Print x", "2\n"}));

TEST(ClassTest, CounterClassRuns) {
  // The count starts at 10 and Add 5 makes it 15. Assigning 2 is accepted and -1 is ignored, so
  // the next line prints 2 and its double, 4.
  EXPECT_EQ(outputOf(withCounter("Set c = New Counter\nc.Add 5\nOut.Print c.Count\nc.Count = 2\nc.Count = -1\n"
                                 "Out.Print c.Count, c.Twice()\nc.Name = \"n\"\nOut.Print c.Name")),
            "15\n2,4\nn\n");
}

// Releasing a long chain of objects must not nest one call per object.
TEST(ClassTest, LongChainIsReleasedWithoutDeepRecursion) {
  // The chain is released once without and once with a Class_Terminate, since running script code
  // during the release must not bring the nesting back.
  for (const char* terminate : {"", "Sub Class_Terminate\nn = n + 1\nEnd Sub\n"}) {
    // Clearing x first leaves head as the only variable holding the chain. Clearing head then
    // frees the first node, whose NextNode held the second, and so on through 300000 nodes.
    std::string script = std::string("Class Node\nPublic NextNode\n") + terminate +
                         "End Class\nDim head, n\nSet head = Nothing\nFor i = 1 To 300000\nSet x = New Node\nSet x.NextNode = head\n"
                         "Set head = x\nNext\nSet x = Nothing\nSet head = Nothing\nOut.Print \"freed\", n";
    // With Class_Terminate, n must count every node exactly once before freed is printed. Without
    // it n is still Empty and prints as nothing, leaving just the comma.
    EXPECT_EQ(outputOf(script), std::string("freed,") + (*terminate ? "300000" : "") + "\n");
  }
}

TEST(ClassTest, TerminateThatKeepsMeLeavesALiveObject) {
  // Clearing t drops the last reference, but Class_Terminate stores Me in the global keep. The
  // object must survive with its field V still 7, and clearing keep afterwards must let the script
  // run on to ok.
  EXPECT_EQ(outputOf("Class T\nPublic V\nSub Class_Terminate\nSet keep = Me\nEnd Sub\nEnd Class\nDim keep\n"
                     "Set t = New T\nt.V = 7\nSet t = Nothing\nOut.Print keep.V\nSet keep = Nothing\nOut.Print \"ok\""),
            "7\nok\n");
}

TEST(ClassTest, ErrorInTerminateDoesNotStopTheScript) {
  // The script has no On Error statement, so the division by zero would end it if the error left
  // Class_Terminate.
  EXPECT_EQ(outputOf("Class T\nSub Class_Terminate\nx = 1 / 0\nEnd Sub\nEnd Class\nSet t = New T\nSet t = Nothing\n"
                     "Out.Print \"on\""),
            "on\n");
}

// A leading dot refers to the innermost open With. In the nested row .X means p.Inner.X inside the
// inner block and p.X again after its End With. The subject is evaluated once on entry: Make
// prints made a single time although two statements use its object.
INSTANTIATE_TEST_SUITE_P(With, ObjectTest, ::testing::Values(
    Case{"with sets and reads", "Class P\nPublic X, Y\nEnd Class\nSet p = New P\nWith p\n.X = 1\n.Y = .X + 1\nEnd With\nOut.Print p.X & p.Y", "12\n"},
    Case{"with calls methods", "Class C\nPublic S\nSub Add(t)\nS = S & t\nEnd Sub\nEnd Class\nSet c = New C\nWith c\n.Add \"a\"\n.Add \"b\"\nOut.Print .S\nEnd With", "ab\n"},
    Case{"nested with", "Class P\nPublic X, Inner\nEnd Class\nSet p = New P\nSet p.Inner = New P\nWith p\n.X = \"outer\"\nWith .Inner\n.X = \"inner\"\nEnd With\nOut.Print .X\nEnd With\nOut.Print p.Inner.X", "outer\ninner\n"},
    Case{"with evaluates once", "Class P\nPublic X\nEnd Class\nFunction Make()\nOut.Print \"made\"\nSet Make = New P\nEnd Function\nWith Make()\n.X = 1\nOut.Print .X\nEnd With", "made\n1\n"},
    Case{"with on a host object", "With Out\n.Print \"host\"\nEnd With", "host\n"}));

// Arrays are walked with the first subscript changing fastest. For a(1, 2) that gives 00 10 01 11
// 02 12, where running the last subscript fastest would give 00 01 02 10 11 12. An empty array
// skips the body, and an object that is no collection raises 451.
INSTANTIATE_TEST_SUITE_P(ForEach, ObjectTest, ::testing::Values(
    Case{"two dimensions in column order", "Dim a(1, 2)\nFor i = 0 To 1\nFor j = 0 To 2\na(i, j) = i & j\nNext\nNext\nFor Each v In a\ns = s & v & \" \"\nNext\nOut.Print s", "00 10 01 11 02 12 \n"},
    Case{"three dimensions", "Dim a(1, 1, 1)\nFor i = 0 To 1 : For j = 0 To 1 : For k = 0 To 1\na(i, j, k) = i & j & k\nNext : Next : Next\nFor Each v In a\ns = s & v & \" \"\nNext\nOut.Print s", "000 100 010 110 001 101 011 111 \n"},
    Case{"objects from an array", "Class P\nPublic X\nEnd Class\nDim a(1)\nSet a(0) = New P\nSet a(1) = New P\na(1).X = 9\nFor Each o In a\nOut.Print TypeName(o), o.X\nNext", "P,\nP,9\n"},
    Case{"empty array", "For Each v In Array()\nOut.Print v\nNext\nOut.Print \"none\"", "none\n"},
    Case{"an object that is no collection", "Class C\nEnd Class\nSet c = New C\nOn Error Resume Next\nFor Each v In c\nNext\nOut.Print Err.Number", "451\n"}));

}  // namespace
}  // namespace velko::test
