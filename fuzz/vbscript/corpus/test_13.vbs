a = 1 : b = 2
If a = 1 And b = 2 Then Host.Print "ok" & 1 + 2