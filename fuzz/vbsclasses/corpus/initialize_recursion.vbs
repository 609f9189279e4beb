 Private Sub Class_Initialize
  Set k = New Fuzzed
 End Sub
