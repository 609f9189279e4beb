x = 0
Execute "Do" & vbCrLf & "x = x + 1" & vbCrLf & "Loop"
