Sub Spin
 Do
  Host.Print "x"
 Loop
End Sub
Sub Broken
 Do
  Fail 1
 Loop
End Sub
