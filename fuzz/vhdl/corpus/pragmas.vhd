-- synopsys translate_off
entity H is end;
-- synopsys translate_on
-- rtl_synthesis off
entity H2 is end;
--rtl_synthesis on
entity SEEN is generic (W : integer := 8); port (A : in integer range 0 to 3); end;
