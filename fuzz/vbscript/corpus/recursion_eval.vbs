Function F(n)
  Set F = Eval("F(n+1)")
End Function
Dim v
Set v = F(1)

