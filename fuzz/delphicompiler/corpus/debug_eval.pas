
var h, len, absv: Variant;
begin
  h := LoadLibrary('libc.so.6');
  len := LoadExternalProc(h, 'strlen', 'function(s: PChar): Cardinal; cdecl');
  absv := LoadExternalProc(h, 'abs', 'function(x: Integer): Integer; cdecl');
  Write(len('hello'), ' ', absv(-42));
end.