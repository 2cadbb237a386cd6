// Whole programs as players write them, run unchanged: each must print
// exactly what VBScript prints for it.
#include <gtest/gtest.h>

#include "automation/script/script_test_support.h"

namespace velko::test {
namespace {

// Classes with a default property, a class holding another, With, Exit
// Function, Err.Raise from a method.
const char* const kAccounts = R"vbs(' Accounts that remember what happened to them.
Option Explicit

Class Account
  Private m_owner, m_balance
  Public History

  Private Sub Class_Initialize
    m_balance = 0
    Set History = New Stack
  End Sub

  Public Property Get Owner
    Owner = m_owner
  End Property
  Public Property Let Owner(name)
    m_owner = name
  End Property

  Public Default Property Get Balance
    Balance = m_balance
  End Property

  Public Sub Deposit(amount)
    If amount <= 0 Then Err.Raise 5
    m_balance = m_balance + amount
    History.Push "+" & amount
  End Sub

  Public Function Withdraw(amount)
    If amount > m_balance Then
      Withdraw = False
      Exit Function
    End If
    m_balance = m_balance - amount
    History.Push "-" & amount
    Withdraw = True
  End Function
End Class

Class Stack
  Private m_items()
  Private m_count

  Private Sub Class_Initialize()
    ReDim m_items(1)
    m_count = 0
  End Sub

  Public Sub Push(value)
    If m_count > UBound(m_items) Then ReDim Preserve m_items(m_count * 2)
    m_items(m_count) = value
    m_count = m_count + 1
  End Sub

  Public Function Pop()
    If m_count = 0 Then Err.Raise 1001, "Stack", "empty"
    m_count = m_count - 1
    Pop = m_items(m_count)
  End Function

  Public Property Get Count()
    Count = m_count
  End Property
End Class

Dim acct, ok
Set acct = New Account
acct.Owner = "Li Lei"
acct.Deposit 100
acct.Deposit 50
ok = acct.Withdraw(500)
Out.Print acct.Owner & ": " & acct & " (" & ok & ")"
ok = acct.Withdraw(30)
Out.Print acct.Owner & ": " & acct.Balance & " (" & ok & ")"
With acct.History
  Out.Print .Count & " entries"
  Do While .Count > 0
    Out.Print .Pop()
  Loop
End With
On Error Resume Next
acct.Deposit -1
Out.Print "error " & Err.Number
Err.Clear
acct.History.Pop
Out.Print "error " & Err.Number & " " & Err.Description
)vbs";

// Word counts: Exists, Add, Item read and write, For Each over keys, Keys
// sorted by hand, Remove, Key, CompareMode.
const char* const kWordCount = R"vbs(Dim text, counts, w, key, keys, i, j, tmp, seen
text = "the cat and the hat and the bat"
Set counts = CreateObject("Scripting.Dictionary")
For Each w In Split(text, " ")
  If counts.Exists(w) Then
    counts(w) = counts(w) + 1
  Else
    counts.Add w, 1
  End If
Next
Out.Print counts.Count & " distinct words"
For Each key In counts
  Out.Print key & "=" & counts(key)
Next
' most frequent first, ties in alphabetical order
keys = counts.Keys
For i = 0 To UBound(keys) - 1
  For j = i + 1 To UBound(keys)
    If counts(keys(j)) > counts(keys(i)) Or (counts(keys(j)) = counts(keys(i)) And keys(j) < keys(i)) Then
      tmp = keys(i) : keys(i) = keys(j) : keys(j) = tmp
    End If
  Next
Next
Out.Print Join(keys, ",")
counts.Remove "cat"
counts.Key("hat") = "cap"
Out.Print Join(counts.Keys, " ") & " / " & Join(counts.Items, " ")
Set seen = CreateObject("Scripting.Dictionary")
seen.CompareMode = vbTextCompare
For Each w In Array("Apple", "apple", "APPLE", "Pear")
  seen(w) = seen(w) + 1
Next
Out.Print seen.Count & " " & seen("aPPle") & " " & Join(seen.Keys, ",")
)vbs";

// Game lines picked apart: Test, Execute, SubMatches, Replace with groups,
// FirstIndex over Chinese text.
const char* const kGameLog = R"vbs(Dim re, re2, lines, line, m, ms, total, names
Set re = New RegExp
re.Pattern = "^(\S+) gives you (\d+) gold\.$"
re.IgnoreCase = True
lines = Array("Alice gives you 10 gold.", "Bob GIVES YOU 5 gold.", "Carol says hi", "Dave gives you 7 gold.")
total = 0
For Each line In lines
  If re.Test(line) Then
    Set m = re.Execute(line)(0)
    total = total + CInt(m.SubMatches(1))
    names = names & m.SubMatches(0) & " "
  End If
Next
Out.Print "Total " & total & " from " & Trim(names)

Set re2 = CreateObject("VBScript.RegExp")
re2.Global = True
re2.Pattern = "(\d{4})-(\d{2})-(\d{2})"
Out.Print re2.Replace("from 2024-01-05 to 2024-02-10", "$3/$2/$1")

re2.Pattern = "\b[a-z]+\b"
Set ms = re2.Execute("Go north then EAST and up")
Out.Print ms.Count & " lowercase words"
For Each m In ms
  Out.Print m.FirstIndex & ":" & m.Value
Next

re2.Pattern = "气血:\s*(\d+)/(\d+)"
Set m = re2.Execute("【状态】气血: 120/300 内力: 50/80")(0)
Out.Print "HP " & m.SubMatches(0) & " of " & m.SubMatches(1) & " at " & m.FirstIndex
Out.Print Round(100 * m.SubMatches(0) / m.SubMatches(1)) & "%"
)vbs";

TEST(ScriptProgramTest, ClassBasedAccounts) {
  EXPECT_EQ(outputOf(kAccounts),
            "Li Lei: 150 (False)\nLi Lei: 120 (True)\n3 entries\n-30\n+50\n+100\nerror 5\nerror 1001 empty\n");
}

TEST(ScriptProgramTest, DictionaryWordCount) {
  EXPECT_EQ(outputOf(kWordCount),
            "5 distinct words\nthe=3\ncat=1\nand=2\nhat=1\nbat=1\nthe,and,bat,cat,hat\n"
            "the and cap bat / 3 2 1 1\n2 3 Apple,Pear\n");
}

TEST(ScriptProgramTest, RegExpGameLog) {
  EXPECT_EQ(outputOf(kGameLog),
            "Total 22 from Alice Bob Dave\nfrom 05/01/2024 to 10/02/2024\n4 lowercase words\n3:north\n9:then\n"
            "19:and\n23:up\nHP 120 of 300 at 4\n40%\n");
}

}  // namespace
}  // namespace velko::test
