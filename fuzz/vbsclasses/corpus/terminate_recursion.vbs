 Private Sub Class_Terminate
  Dim t
  Set t = New Fuzzed
 End Sub
