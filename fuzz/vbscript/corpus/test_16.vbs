Sub A
 Sub B
 End Sub
End Sub