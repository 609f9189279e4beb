program Demo;
type
  TCounter = class(TObject)
    Hidden: Integer;
  public
    Size: Integer;
    procedure Grow(By: Integer = 1);
  end;
var Total, Grid: array[0..2];
procedure Report(const Text; Count); forward;
procedure TCounter.Grow(By: Integer = 1);
begin
  Size := Size + By;
end;
function Twice(n): Integer;
var Cells: array[1..4];
  function Half(m);
  begin
    Result := m div 2;
  end;
begin
  if n > 100 then exit;
  Result := Twice(n - 1) * 2 + Half(n);
end;
procedure Report(const Text; Count);
begin
  Writeln(Text, Count);
end;
begin
  Report('total', Twice(Total));
end.
