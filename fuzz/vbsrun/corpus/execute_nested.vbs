Sub Again(n)
 Execute "Again n + 1"
End Sub
On Error Resume Next
Again 0
ExecuteGlobal "Class K: Public V: End Class"
Set k = New K
k.V = Nothing
Execute "Execute ""ExecuteGlobal """"y = 1"""""""
z = UBound(neverSet) + y
