ExecuteGlobal "Sub R: ExecuteGlobal ""R"": End Sub"
R
