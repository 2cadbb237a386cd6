Dim a()
x = a()
a() = 5
Sub s(v)
End Sub
Call s(a())
