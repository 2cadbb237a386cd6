s = ""
For i = 1 To 1000000
  s = s & "x"
Next
