Const K = 7
Dim o
Set o = Nothing
Host.Print K & " " & (o Is Nothing)