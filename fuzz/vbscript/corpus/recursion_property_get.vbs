Class C
  Property Get P
    P = Me.P
  End Property
End Class
Dim o, v
Set o = New C
v = o.P

