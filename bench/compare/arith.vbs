total = 0
For i = 1 To 1000000
  total = total + i * 2 Mod 7
  s = "hp " & i & "/" & total
Next
