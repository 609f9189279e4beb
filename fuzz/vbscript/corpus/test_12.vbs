Dim m(1, 2)
m(1, 2) = 6
Host.Print m(1, 2) & UBound(m)