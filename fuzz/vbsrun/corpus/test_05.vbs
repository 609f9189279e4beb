For Each v In Array(1, 4, 9, 20, "x")
 Select Case v
  Case 1, 2: Host.Print "one-two"
  Case 3 To 5
   Host.Print "three-five"
  Case "x": Host.Print "ex"
  Case Is >= 10: Host.Print "ten+"
  Case Else
   Host.Print "else"
 End Select
Next