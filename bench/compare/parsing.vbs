line = "hp 1234/5678 mp 90/120"
n = 0
For i = 1 To 300000
  p = InStr(line, "/")
  n = n + Len(Mid(line, 4, p - 4)) + CLng(Mid(line, 4, p - 4))
Next
