
var F, p, q: Variant; done: Integer;
begin
  GetMem(p, 16);
  FillChar(p, 8, 65);
  FillChar(p + 8, 8, 66);
  AssignFile(F, '%1');
  Rewrite(F, 4);
  BlockWrite(F, p, 4);
  Write(FileSize(F), ' ', FilePos(F));
  Seek(F, 1);
  Truncate(F);
  CloseFile(F);
  Reset(F, 4);
  GetMem(q, 16);
  BlockRead(F, q, 4, done);
  Write(' ', done, ' ', FileSize(F));
  CloseFile(F);
  Reset(F, 4);
  BlockRead(F, q, 2);
end.