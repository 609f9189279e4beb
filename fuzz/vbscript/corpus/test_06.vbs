s = ""
For i = 1 To 10 Step 3
 s = s & i
Next
For i = 3 To 1 Step -1: s = s & "-" & i: Next
For i = 1 To 100
 If i = 4 Then Exit For
Next
Host.Print s & " " & i