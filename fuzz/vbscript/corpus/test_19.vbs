For i = 1 To 3
  Write i
Next
Writeln " " & Chr(65)
