Dim a(999)
For i = 0 To 999999
  a(i Mod 1000) = a(i Mod 1000) + 1
Next
