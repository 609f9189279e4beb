-- A counter whose top bit blinks the board's LED.
library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;

entity Blinky is
    port (CLK : in std_logic; LED : out std_logic);
end Blinky;

architecture rtl of Blinky is
    signal count : unsigned(23 downto 0) := (others => '0');
begin
    process (CLK)
    begin
        if rising_edge(CLK) then
            count <= count + 1;
        end if;
    end process;
    LED <= count(23);
end rtl;
