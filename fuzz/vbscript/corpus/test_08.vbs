Sub Bump(ByRef a, ByVal b)
 a = a + 1
 b = b + 1
End Sub
Function Half(x)
 If x < 0 Then
  Half = -1
  Exit Function
 End If
 Half = x / 2
End Function
Dim p, q
p = 1 : q = 1
Bump p, q
Call Bump(p, q)
Host.Print p & " " & q & " " & Half(9) & " " & Half(-3)