 Public X
 Function F(n)
  Set F = Eval("F(n+1)")
 End Function

Dim g

Sub G2: ExecuteGlobal "Sub G2: G2: End Sub": G2: End Sub
