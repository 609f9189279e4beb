n = 0
Do While n < 3: n = n + 1: Loop
Do Until n >= 6
 n = n + 1
Loop
Do
 n = n + 1
Loop While n < 8
Do
 n = n + 1
Loop Until n >= 10
While n < 12
 n = n + 1
Wend
Do
 n = n + 1
 If n = 15 Then Exit Do
Loop
Host.Print n