var i, s;
begin
  try
    case i of 1..3: s := 'a'; else s := 'b' end;
    with Form1 do Caption := s;
  except
    raise;
  end;
  repeat Inc(i) until i > 3;
end.
