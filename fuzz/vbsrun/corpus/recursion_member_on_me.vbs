Class C
  Sub M
    Me.M
  End Sub
End Class
Dim o
Set o = New C
o.M

