Host.Print Fact(5)
Function Fact(n)
 If n <= 1 Then Fact = 1 Else Fact = n * Fact(n - 1)
End Function