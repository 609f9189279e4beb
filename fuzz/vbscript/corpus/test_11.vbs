On Error Resume Next
x = Space(1e12)
Host.Print Err.Description
Dim big
ReDim big(100000, 100000)
Host.Print Err.Description
Err.Clear
x = CInt(1e300)
Host.Print Err.Description
Host.Print (-9223372036854775807 - 1) \ -1 = (-9223372036854775807 - 1)