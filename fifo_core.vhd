library ieee;
use ieee.std_logic_1164.all;
entity fifo_core is
  port (clk : in std_logic; q : out std_logic);
end fifo_core;
architecture rtl of fifo_core is
begin
  q <= clk;
end rtl;
