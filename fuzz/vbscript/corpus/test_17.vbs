Host.Print "main"
Function Join(a, b)
  Join = a & "-" & b
End Function
Sub UseHost
  Host.Value = Host.Twice(21) & " " & Chr(65) & " " & InSet(3, MkSet(1, 3))
  Host.Print Host.Value
End Sub
