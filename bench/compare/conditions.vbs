c = 0
For i = 1 To 1000000
  If i Mod 3 = 0 Then
    c = c + 1
  ElseIf i Mod 3 = 1 Then
    c = c + 2
  End If
Next
