s = ""
For i = 1 To 30
  s = s & Chr(64 + i)
  If Len(s) > 5 Then s = Mid(s, 3, 5)
Next
Host.Print s & " " & Mid(s & s, 2, 3)