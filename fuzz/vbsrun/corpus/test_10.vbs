Dim a(2)
a(0) = "x" : a(2) = "z"
ReDim Preserve a(3)
a(3) = "w"
Host.Print UBound(a) & " " & Join(a, ",")
ReDim a(1)
Host.Print "[" & a(0) & "]" & UBound(Split("a b c"))