
var F: Variant; a, b, c: Variant; n: Integer;
begin
  AssignFile(F, '%1');
  Rewrite(F);
  Writeln(F, 'first ', 1);
  Writeln(F, '');
  Write(F, 'xy');
  CloseFile(F);
  Append(F);
  Writeln(F, 'z');
  CloseFile(F);
  Reset(F);
  Readln(F, a, b);
  Read(F, c);
  Write(a, '|', b = 0, '|', c, '|', SeekEof(F));
  CloseFile(F);
  Reset(F);
  n := 0;
  while not Eof(F) do begin Readln(F, a); n := n + 1; end;
  CloseFile(F);
  Write('|', n, '|', FileSize(F), '|');
  Erase(F);
end.