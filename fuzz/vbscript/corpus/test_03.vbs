Dim e
Host.Print IsEmpty(e) & " " & IsNull(Null) & " " & TypeName(Empty)