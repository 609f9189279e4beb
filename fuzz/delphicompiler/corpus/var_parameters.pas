procedure P(var x: Integer; y: String);
begin
  x := x + 1;
end;
var i: Integer;
begin
  i := 1;
  P(i, 'a');
  i := i + 10;
  Write(i);
  for i := 1 to 3 do Write(i);
end.