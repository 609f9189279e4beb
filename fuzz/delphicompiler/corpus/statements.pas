var i, n, s;
  a: array[1..3, 0..1];
label Again;
begin
  for i := 1 to 10 do s := s + i;
  for i := n downto 1 do begin if i = 5 then break; continue end;
  while i < n do begin Inc(i); Dec(n, 2) end;
  repeat i := i - 1 until i <= 0;
  case i of 1..3, 7: s := 'A'; 9: s := 'B' else s := 'C' end;
  with Form1, Button1 do Caption := 'x';
  try s := 1 except s := 2 end;
  while True do try break finally s := 0 end;
  Again: if i <> n then goto Again else exit;
  raise('Failed');
  raise;
  a[1, 0] := 5; s[2] := 'x';
  n := s[1];
  if i = 1 then;
  x := x + 1;
end.
