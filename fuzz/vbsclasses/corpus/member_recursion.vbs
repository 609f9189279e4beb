 Sub M
  Me.M
 End Sub
 Property Get P
  P = Me.P
 End Property
