var x, y, s;
procedure P(a, b: Integer = 2); forward;
function Sum(a; var b; c: Integer = 3): Integer;
var t;
begin
  t := a + b;
  Result := t + c;
  b := 0;
end;
procedure P(a, b: Integer = 2);
begin
  ShowMessage(a, b + 0);
end;
begin
  x := 2 * 3 + 4;
  y := (2 * 3) + 4;
  y := x + 1;
  s := x + 2;
  y := x / 4;
  s := 'abc' like 'a*';
  P(1);
  y := Sum(1, x);
  a.b.c(1);
  Form1.Caption := 'Hi';
  x := [1, 'two', y];
  if False and Foo then x := 1;
  y := 1 between 0 and 2;
  s := not (x > y) or (y <= $10);
end.
