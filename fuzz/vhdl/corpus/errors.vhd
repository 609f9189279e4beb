entity E is end;
entity e is end;
architecture A of NOPE is begin end;
