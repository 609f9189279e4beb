Class C
  Sub Class_Initialize
    Set k = New C
  End Sub
End Class
Dim x
Set x = New C

