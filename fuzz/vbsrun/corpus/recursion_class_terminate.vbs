Class C
  Sub Class_Terminate
    Dim t
    Set t = New C
  End Sub
End Class
Dim x
Set x = New C
Set x = Nothing

