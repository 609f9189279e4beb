library IEEE; use IEEE.std_logic_1164.all;
entity TOP is port (CLK : in bit; Q : out bit_vector(3 downto 0)); end;
architecture RTL of TOP is
  signal S : bit;
  component INV is generic (D : time); port (I : in bit; O : out bit); end component;
begin
  U1 : INV generic map (D => 1) port map (I => CLK, O => S);
  U2 : INV port map (S, Q(0));
  P1 : process (CLK) begin null; end process P1;
  S <= CLK;
  Q <= S(1 downto 0);
end architecture RTL;
