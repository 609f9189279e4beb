Set re = New RegExp
re.Pattern = "(\d+)-(\d+)"
re.Global = True
For Each m In re.Execute("1-2 30-40 x-y")
    t = t & m.SubMatches(0) + m.SubMatches(1) & m.FirstIndex
Next
u = re.Replace("1-2", "$2$1$&$$")
On Error Resume Next
re.Pattern = "(("
x = re.Test("a")
e = Err.Number & FormatDateTime(DateAdd("m", 1, #1/31/2026#)) & Hex(&h8000&) & Oct(&o777)
For x = 1.5 To 1 Step 0
Next
For Each z In Empty
Next
