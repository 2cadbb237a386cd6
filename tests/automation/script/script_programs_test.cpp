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

// Day 0 of the next month is the last day of this one, so DateSerial(2024, 3, 0) gives 29 days for
// February. Each day takes three columns, like the weekday headings. The first of the month is a
// Thursday, weekday 5, so its line starts with (5 - 1) * 3 = 12 spaces. A line is printed at each
// Saturday, and the test after the loop prints the unfinished last week but no blank line when the
// month ends on a Saturday.
const char* const kCalendar = R"vbs(' A month's calendar and a few date sums.
Option Explicit

Function Pad(n)
  Pad = Right("  " & n, 3)
End Function

Sub PrintMonth(y, m)
  Dim first, days, line, i, d
  first = DateSerial(y, m, 1)
  days = Day(DateSerial(y, m + 1, 0))
  Out.Print MonthName(m) & " " & y
  line = ""
  For i = 1 To 7
    line = line & " " & Left(WeekdayName(i, True), 2)
  Next
  Out.Print line
  line = String((Weekday(first) - 1) * 3, " ")
  For d = 1 To days
    line = line & Pad(d)
    If Weekday(DateSerial(y, m, d)) = vbSaturday Then
      Out.Print RTrim(line)
      line = ""
    End If
  Next
  If line <> "" Then Out.Print RTrim(line)
End Sub

PrintMonth 2024, 2
Dim start, finish
start = DateSerial(2024, 1, 31)
Out.Print FormatDateTime(DateAdd("m", 1, start), vbLongDate)
finish = DateSerial(2024, 12, 25)
Out.Print DateDiff("d", start, finish) & " days, " & DateDiff("ww", start, finish) & " weeks"
Out.Print "Day " & DatePart("y", finish) & " is a " & WeekdayName(Weekday(finish))
Out.Print Year(DateSerial(99, 1, 1)) & " " & Year(DateSerial(5, 1, 1))
)vbs";

// Clean drops all but letters and lowers their case, so palindromes and anagrams ignore spaces and
// punctuation. SortedLetters leaves early when no letter remains, before ReDim would get the bound
// -1. Caesar adds 26 before Mod because Mod keeps the sign of its left operand: "A" shifted by -3
// gives (0 - 3 + 26) Mod 26 = 23, which is "X", where -3 would fall outside the alphabet. That
// covers shifts down to -26.
const char* const kStringPuzzles = R"vbs(' String puzzles: palindromes, anagrams, a Caesar cipher, word order.
Function Clean(s)
  Dim i, ch, out
  out = ""
  For i = 1 To Len(s)
    ch = LCase(Mid(s, i, 1))
    If ch >= "a" And ch <= "z" Then out = out & ch
  Next
  Clean = out
End Function

Function IsPalindrome(s)
  Dim c
  c = Clean(s)
  IsPalindrome = (c = StrReverse(c))
End Function

Function SortedLetters(s)
  Dim c, a(), i, j, t, n
  c = Clean(s)
  n = Len(c)
  If n = 0 Then
    SortedLetters = ""
    Exit Function
  End If
  ReDim a(n - 1)
  For i = 1 To n : a(i - 1) = Mid(c, i, 1) : Next
  For i = 0 To n - 2
    For j = i + 1 To n - 1
      If a(j) < a(i) Then t = a(i) : a(i) = a(j) : a(j) = t
    Next
  Next
  SortedLetters = Join(a, "")
End Function

Function Caesar(s, shift)
  Dim i, code, out
  For i = 1 To Len(s)
    code = Asc(Mid(s, i, 1))
    If code >= 65 And code <= 90 Then
      code = (code - 65 + shift + 26) Mod 26 + 65
    ElseIf code >= 97 And code <= 122 Then
      code = (code - 97 + shift + 26) Mod 26 + 97
    End If
    out = out & Chr(code)
  Next
  Caesar = out
End Function

Dim words, i, reversed, phrase
For Each phrase In Array("A man, a plan, a canal: Panama", "Hello", "Was it a car or a cat I saw?")
  Out.Print IsPalindrome(phrase) & " " & phrase
Next
Out.Print (SortedLetters("Listen") = SortedLetters("Silent")) & " " & SortedLetters("Dormitory")
Out.Print Caesar("Hello, World!", 3) & " / " & Caesar(Caesar("Hello, World!", 3), -3)
words = Split("the quick brown fox", " ")
reversed = ""
For i = UBound(words) To 0 Step -1
  reversed = reversed & UCase(Left(words(i), 1)) & Mid(words(i), 2) & " "
Next
Out.Print Trim(reversed)
Out.Print Len(Replace("mississippi", "s", "")) & " " & InStrRev("mississippi", "ss") & " " & _
  UBound(Split("mississippi", "i"))
)vbs";

const char* const kSorting = R"vbs(' Sorting: a quicksort of numbers, an insertion sort of names by length
' then alphabet, and a swap through ByRef array elements.
Option Explicit

Sub Swap(a, b)
  Dim t
  t = a : a = b : b = t
End Sub

Sub QuickSort(arr, lo, hi)
  Dim pivot, i, j
  If lo >= hi Then Exit Sub
  pivot = arr((lo + hi) \ 2)
  i = lo : j = hi
  Do While i <= j
    Do While arr(i) < pivot : i = i + 1 : Loop
    Do While arr(j) > pivot : j = j - 1 : Loop
    If i <= j Then
      Swap arr(i), arr(j)
      i = i + 1 : j = j - 1
    End If
  Loop
  QuickSort arr, lo, j
  QuickSort arr, i, hi
End Sub

Function Before(a, b)
  If Len(a) <> Len(b) Then
    Before = Len(a) < Len(b)
  Else
    Before = StrComp(a, b, vbTextCompare) < 0
  End If
End Function

Dim nums, names, i, j, key, text
nums = Array(38, 27, 43, 3, 9, 82, 10, -5, 27)
QuickSort nums, 0, UBound(nums)
Out.Print Join(nums, " ")

names = Array("pear", "Fig", "banana", "kiwi", "apple", "date")
For i = 1 To UBound(names)
  key = names(i)
  j = i - 1
  Do While j >= 0
    If Not Before(key, names(j)) Then Exit Do
    names(j + 1) = names(j)
    j = j - 1
  Loop
  names(j + 1) = key
Next
Out.Print Join(names, ",")

Dim grid(2, 1)
For i = 0 To 2
  grid(i, 0) = "r" & i
  grid(i, 1) = 10 - i
Next
Swap grid(0, 1), grid(2, 1)
text = ""
For i = 0 To 2
  text = text & grid(i, 0) & "=" & grid(i, 1) & " "
Next
Out.Print RTrim(text)
)vbs";

// Inside Fib the bare name is the result and the name with an argument is a call. The memo must be
// created before the first call, and it keeps Fib(50) from branching into billions of calls. Fill
// checks the row, the column and the cell in separate lines because Or evaluates both sides, so a
// bad row would still be used as an index. It marks a cell with "~" before visiting the
// neighbours, otherwise two open cells would call each other without end. Rows count from 0,
// columns from 1.
const char* const kRecursion = R"vbs(' Recursion: Hanoi, permutations, a memoised Fibonacci, a flood fill.
Dim moves, memo, perms

Sub Hanoi(n, from, via, onto)
  If n = 0 Then Exit Sub
  Hanoi n - 1, from, onto, via
  moves = moves + 1
  If moves <= 3 Then Out.Print "move " & n & " " & from & "->" & onto
  Hanoi n - 1, via, from, onto
End Sub

Function Fib(n)
  If n < 2 Then
    Fib = n
  ElseIf memo.Exists(n) Then
    Fib = memo(n)
  Else
    Fib = Fib(n - 1) + Fib(n - 2)
    memo.Add n, Fib
  End If
End Function

Sub Permute(prefix, rest)
  Dim i
  If Len(rest) = 0 Then
    perms = perms & prefix & " "
  Else
    For i = 1 To Len(rest)
      Permute prefix & Mid(rest, i, 1), Left(rest, i - 1) & Mid(rest, i + 1)
    Next
  End If
End Sub

Function Fill(map, r, c)
  Fill = 0
  If r < 0 Or r > UBound(map) Then Exit Function
  If c < 1 Or c > Len(map(r)) Then Exit Function
  If Mid(map(r), c, 1) <> "." Then Exit Function
  map(r) = Left(map(r), c - 1) & "~" & Mid(map(r), c + 1)
  Fill = 1 + Fill(map, r - 1, c) + Fill(map, r + 1, c) + Fill(map, r, c - 1) + Fill(map, r, c + 1)
End Function

moves = 0
Hanoi 10, "A", "B", "C"
Out.Print moves & " moves"
Set memo = CreateObject("Scripting.Dictionary")
Out.Print Fib(50) & " " & TypeName(Fib(50))
Permute "", "abc"
Out.Print Trim(perms)
Dim map
map = Array("#####", "#..##", "#.#.#", "##..#", "#####")
Out.Print Fill(map, 1, 2) & " cells, then " & Fill(map, 2, 4)
Out.Print Join(map, "/")
)vbs";

// Lines count only between header and footer: the footer sets DONE, and the line after it leaves
// the loop, so the price 999 is never added. InStr is checked before Split, which guarantees that
// parts(1) exists. In the turnstile, Select Case True takes the first case that holds, so "coin"
// with locked must stand before plain "coin". IIf2 may be called above its definition because
// procedures are defined before the statements of the script run.
const char* const kStateMachine = R"vbs(' A state machine reading a game's output: it collects the items of a
' shop list between its header and footer and the price of each.
Option Explicit
Const IDLE = 0, IN_LIST = 1, DONE = 2

Dim lines, state, line, items, total, count, parts
lines = Array("你来到一家杂货铺。", "== 货物 ==", "火把 : 12", "绳子 : 30", "错误行", _
              "干粮 : 8", "== 结束 ==", "火把 : 999")
state = IDLE
total = 0 : count = 0 : items = ""
For Each line In lines
  Select Case state
    Case IDLE
      If line = "== 货物 ==" Then state = IN_LIST
    Case IN_LIST
      If line = "== 结束 ==" Then
        state = DONE
      ElseIf InStr(line, " : ") > 0 Then
        parts = Split(line, " : ")
        items = items & parts(0) & "(" & parts(1) & ") "
        total = total + CInt(parts(1))
        count = count + 1
      Else
        Out.Print "skipped: " & line
      End If
    Case DONE
      Exit For
  End Select
Next
Out.Print count & " items: " & RTrim(items)
Out.Print "total " & total & ", state " & state

' A turnstile driven by events.
Dim events, ev, locked, log
locked = True : log = ""
events = Split("push coin coin push push", " ")
For Each ev In events
  Select Case True
    Case ev = "coin" And locked
      locked = False : log = log & "U"
    Case ev = "coin"
      log = log & "r"
    Case ev = "push" And Not locked
      locked = True : log = log & "L"
    Case Else
      log = log & "x"
  End Select
Next
Out.Print log & " " & IIf2(locked)

Function IIf2(b)
  If b Then IIf2 = "locked" Else IIf2 = "open"
End Function
)vbs";

const char* const kNumberFormatting = R"vbs(' Number formatting: a price list with totals, percentages, hex dumps and
' rounding as VBScript does it (half to even in Round, half away in FormatNumber).
Dim prices, qty, i, total, line
prices = Array(19.99, 5.5, 1250, 0.125)
qty = Array(3, 10, 1, 8)
total = 0
For i = 0 To UBound(prices)
  line = Left("item" & i & Space(8), 8) & Right(Space(10) & FormatNumber(prices(i) * qty(i), 2), 10)
  Out.Print line
  total = total + prices(i) * qty(i)
Next
Out.Print "total   " & Right(Space(10) & FormatCurrency(total), 10)
Out.Print "share " & FormatPercent(prices(2) / total, 1)
Out.Print Round(2.5) & " " & Round(3.5) & " " & Round(-2.5) & " " & Round(1.2345, 2) & " " & FormatNumber(2.5, 0) & " " & CInt(4.5)
Out.Print Hex(255) & " " & Hex(-1) & " " & Oct(64) & " " & Right("0000" & Hex(3054), 4)
Out.Print FormatNumber(1234567.891, 1, , , False) & " " & FormatNumber(0.5, 2, False)
Out.Print CCur(1) / 3 & " " & TypeName(CCur(1) / 3) & " " & CSng(2) / 3
Out.Print 10 \ 3 & " " & 10 Mod 3 & " " & -7 \ 2 & " " & -7 Mod 2 & " " & 2 ^ 10 & " " & 1E+16 & " " & 1 / 8
)vbs";

// Variables and functions made from strings must be usable by the code after them: Square and rate
// exist only once the two execute lines have run, even under Option Explicit. The command table
// holds GetRef results, which are objects, so the handler is fetched with Set and then called like
// a Sub. The arguments go through CInt because Split yields strings, and "+" on two strings joins
// them: "add 1 2" would give 12 instead of 3.
const char* const kEvalCalculator = R"vbs(' A calculator that reads its program from strings: Eval for expressions,
' Execute to define functions at run time, GetRef for a command table.
Option Explicit
Dim x, commands, cmd, handler, results

ExecuteGlobal "Function Square(n) : Square = n * n : End Function"
Execute "Dim rate : rate = 0.5"

Sub DoAdd(a, b) : results = results & (a + b) & " " : End Sub
Sub DoMul(a, b) : results = results & (a * b) & " " : End Sub

x = 4
Out.Print Eval("Square(x) + 1") & " " & Eval("x > 3 And x < 5") & " " & Eval("rate * 10")
For Each cmd In Array("2 + 3 * 4", "(2 + 3) * 4", "Len(""hello"") ^ 2", "Square(Square(2))")
  Out.Print cmd & " = " & Eval(cmd)
Next

Set commands = CreateObject("Scripting.Dictionary")
commands.Add "add", GetRef("DoAdd")
commands.Add "mul", GetRef("DoMul")
results = ""
For Each cmd In Split("add 1 2;mul 3 4;add 5 6", ";")
  Dim parts
  parts = Split(cmd)
  Set handler = commands(parts(0))
  handler CInt(parts(1)), CInt(parts(2))
Next
Out.Print Trim(results)

On Error Resume Next
Execute "Dim y : y = 1 / 0"
Out.Print "runtime " & Err.Number
)vbs";

// The refused withdrawal of 500 leaves no history entry, hence 3 entries, popped newest first. The
// third Push finds m_count 2 above the bound 1 and grows the array to bound 4. Printing acct
// itself goes through its default property.
TEST(ScriptProgramTest, ClassBasedAccounts) {
  EXPECT_EQ(outputOf(kAccounts),
            "Li Lei: 150 (False)\nLi Lei: 120 (True)\n3 entries\n-30\n+50\n+100\nerror 5\nerror 1001 empty\n");
}

// Sorting changes only the copy in keys, so the dictionary still lists its keys in the order they
// were added, and renaming "hat" keeps its place. Reading an absent key gives Empty, so seen(w) +
// 1 starts at 1, and the first spelling, "Apple", stays the key.
TEST(ScriptProgramTest, DictionaryWordCount) {
  EXPECT_EQ(outputOf(kWordCount),
            "5 distinct words\nthe=3\ncat=1\nand=2\nhat=1\nbat=1\nthe,and,bat,cat,hat\n"
            "the and cap bat / 3 2 1 1\n2 3 Apple,Pear\n");
}

// The total is 10 + 5 + 7, with Carol's line failing the pattern. "Go" yields no match because
// there is no word boundary between "G" and "o". The HP match is at 4, as the four characters
// before it count once each and not by bytes.
TEST(ScriptProgramTest, RegExpGameLog) {
  EXPECT_EQ(outputOf(kGameLog),
            "Total 22 from Alice Bob Dave\nfrom 05/01/2024 to 10/02/2024\n4 lowercase words\n3:north\n9:then\n"
            "19:and\n23:up\nHP 120 of 300 at 4\n40%\n");
}

// One month after January 31 is clamped to February 29. December 25 is day 360 of a leap year and
// January 31 is day 31, which gives 329 days, or 47 weeks. Two-digit years fall on both sides of
// the century: 99 is 1999 and 5 is 2005.
TEST(ScriptProgramTest, Calendar) {
  EXPECT_EQ(outputOf(kCalendar),
            "February 2024\n Su Mo Tu We Th Fr Sa\n              1  2  3\n  4  5  6  7  8  9 10\n 11 12 13 14 15 16 17\n"
            " 18 19 20 21 22 23 24\n 25 26 27 28 29\nThursday, February 29, 2024\n329 days, 47 weeks\n"
            "Day 360 is a Wednesday\n1999 2005\n");
}

TEST(ScriptProgramTest, StringPuzzles) {
  EXPECT_EQ(outputOf(kStringPuzzles),
            "True A man, a plan, a canal: Panama\nFalse Hello\nTrue Was it a car or a cat I saw?\n"
            "True dimoorrty\nKhoor, Zruog! / Hello, World!\nFox Brown Quick The\n7 6 4\n");
}

// Names of equal length are ordered without regard to case. The grid starts as 10, 9, 8, and
// swapping its outer elements shows that ByRef reaches single array elements.
TEST(ScriptProgramTest, Sorting) {
  EXPECT_EQ(outputOf(kSorting),
            "-5 3 9 10 27 27 38 43 82\nFig,date,kiwi,pear,apple,banana\nr0=8 r1=9 r2=10\n");
}

// Ten discs take 2^10 - 1 = 1023 moves, of which the first three are printed. Fib(50) is beyond
// the range of a Long, hence Double. The two fills find 3 cells each because the regions touch
// only at a corner.
TEST(ScriptProgramTest, Recursion) {
  EXPECT_EQ(outputOf(kRecursion),
            "move 1 A->B\nmove 2 A->C\nmove 1 B->C\n1023 moves\n12586269025 Double\n"
            "abc acb bac bca cab cba\n3 cells, then 3\n#####/#~~##/#~#~#/##~~#/#####\n");
}

// The total is 12 + 30 + 8, and state 2 is DONE. The letters come from push while locked (x), coin
// (U), a second coin (r), push (L) and push while locked again (x).
TEST(ScriptProgramTest, StateMachine) {
  EXPECT_EQ(outputOf(kStateMachine),
            "skipped: 错误行\n3 items: 火把(12) 绳子(30) 干粮(8)\ntotal 50, state 2\nxUrLx locked\n");
}

// The amounts 59.97, 55, 1250 and 1 add up to 1365.97, and 1250 of that is 91.5%. The False
// arguments turn off digit grouping in 1234567.9 and the leading zero in .50.
TEST(ScriptProgramTest, NumberFormatting) {
  EXPECT_EQ(outputOf(kNumberFormatting),
            "item0        59.97\nitem1        55.00\nitem2     1,250.00\nitem3         1.00\n"
            "total    $1,365.97\nshare 91.5%\n2 4 -2 1.23 3 4\nFF FFFF 100 0BEE\n1234567.9 .50\n"
            "0.3333 Currency 0.666666666666667\n3 1 -3 -1 1024 1E+16 0.125\n");
}

// With x = 4 the first line is 4 * 4 + 1, a comparison, and 0.5 * 10. The division by zero inside
// the executed string reaches the script's own On Error Resume Next as error 11.
TEST(ScriptProgramTest, EvalCalculator) {
  EXPECT_EQ(outputOf(kEvalCalculator),
            "17 True 5\n2 + 3 * 4 = 14\n(2 + 3) * 4 = 20\nLen(\"hello\") ^ 2 = 25\nSquare(Square(2)) = 16\n"
            "3 12 11\nruntime 11\n");
}

}  // namespace
}  // namespace velko::test
