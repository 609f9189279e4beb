Dim a, b
a = 2 : b = 3
Host.Print a & "+" & b & "=" & (a + b)