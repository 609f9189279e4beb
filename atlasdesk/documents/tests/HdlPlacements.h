// A VHDL source whose units a schematic "3V3 Top" places: the cpu (an alu instance U_ALU and
// a primitive instance U_PRIM) as U_CPU and U_CPU2 of the entity X_3V3_Top.
#pragma once

inline constexpr char cCpuPlacements[] = R"(
entity alu is port (a : in bit); end;
architecture rtl of alu is begin end;
entity cpu is port (a : in bit); end;
architecture rtl of cpu is
  component alu port (a : in bit); end component;
  component prim port (a : in bit); end component;
begin
  U_ALU : alu port map (a);
  U_PRIM : prim port map (a);
end;
entity X_3V3_Top is port (a : in bit); end;
architecture sch of X_3V3_Top is
  component cpu port (a : in bit); end component;
begin
  U_CPU : cpu port map (a);
  U_CPU2 : cpu port map (a);
end;
)";
