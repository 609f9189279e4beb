library ieee; use ieee.std_logic_1164.all;
entity e is generic (N : integer := 4); port (d : in std_logic_vector(N-1 downto 0); q : out std_logic); end e;
architecture a of e is
  component c port (x : in std_logic; y : out std_logic); end component;
  signal s : std_logic_vector(3 downto 0);
begin
  g: for i in 0 to N-1 generate u: c port map (x => d(i), y => s(i)); end generate;
end a;
