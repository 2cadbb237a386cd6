Set d = CreateObject("Scripting.Dictionary")
d("hp") = 0
d("mp") = 0
For i = 1 To 300000
  d("hp") = d("hp") + 1
Next
