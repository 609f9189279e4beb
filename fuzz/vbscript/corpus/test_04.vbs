x = 5
If x > 10 Then
 Host.Print "big"
ElseIf x > 3 Then
 Host.Print "mid"
Else
 Host.Print "small"
End If
If x = 5 Then Host.Print "five" Else Host.Print "other"