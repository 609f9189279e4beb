Class C
    Public P
    Sub Class_Initialize
        P = CByte(200) + CByte(100)
    End Sub
    Sub S(a())
        P = UBound(a) & TypeName(CCur(1.5) * 2)
    End Sub
End Class
Function f
    f = Array(CInt(7), CLng(8), CSng(0.5))
End Function
Dim file, message
On Error Resume Next
file = (f)(1) + (New C).P
message = Null Or True
Call (New C).S(Array(1, 2))
x = CInt(40000) \ CByte(0)
y = Not CByte(1) And CInt(3) Mod CLng(2)
Sub S
    x = Round(CCur(2.5)) + Abs(CSng(-1)) + Int(-2.5)
End Sub
Sub S
    x = #1/2/2026# & CBool("#TRUE#")
End Sub
S
