Class Box
    Private FItems()
    Public Count
    Private Sub Class_Initialize
        Count = 0
        ReDim FItems(2)
    End Sub
    Public Default Property Get Item(i)
        Item = FItems(i)
    End Property
    Public Property Let Item(i, v)
        If i > UBound(FItems) Then ReDim Preserve FItems(i)
        FItems(i) = v
        Count = Count + 1
    End Property
End Class
Set b = New Box
For i = 0 To 5 Step 2
    b.Item(i) = i * 1.5
Next
s = ""
Do While n < b.Count
    s = s & b(n * 2) & ","
    n = n + 1
    If n > 10 Then Exit Do
Loop
Set b = Nothing
