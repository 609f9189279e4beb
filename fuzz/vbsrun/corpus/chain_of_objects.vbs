Class N
 Public Nx
End Class
Set h = Nothing
For i = 1 To 300000: Set n = New N: Set n.Nx = h: Set h = n: Next
Set n = Nothing
Set h = Nothing
