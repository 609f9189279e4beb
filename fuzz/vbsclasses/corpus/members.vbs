 Public A, B(3)
 Private C
 Public Default Function Item(i)
  Item = B(i)
 End Function
 Property Let Value(v)
  C = v
 End Property
 Property Get Value
  Value = C
 End Property
