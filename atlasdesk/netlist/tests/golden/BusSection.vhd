------------------------------------------------------------
-- VHDL Top
-- <date>
-- Created By "JKW VHDL Generator"
-- Written from the compiled sheet; edits are lost when it is written again
------------------------------------------------------------

------------------------------------------------------------
-- VHDL Top
------------------------------------------------------------

Library IEEE;
Use     IEEE.std_logic_1164.all;

Entity Top Is
  attribute MacroCell : boolean;

End Top;
------------------------------------------------------------

------------------------------------------------------------
architecture structure of Top is
   Component BIDIBUS                                         -- ObjectKind=Part|PrimaryId=U5|SecondaryId=1
      port
      (
        D : inout STD_LOGIC_VECTOR(2 downto 0)               -- ObjectKind=Pin|PrimaryId=U5-D[2..0]
      );
   End Component;


    Signal NamedIOSignal_DB0 : STD_LOGIC;
    Signal NamedIOSignal_DB1 : STD_LOGIC;
    Signal NamedIOSignal_DB2 : STD_LOGIC;

begin
    U6 : BIDIBUS                                             -- ObjectKind=Part|PrimaryId=U6|SecondaryId=1
      Port Map
      (
        D(2) => NamedIOSignal_DB2,                           -- ObjectKind=Pin|PrimaryId=U6-D[2..0]
        D(1) => NamedIOSignal_DB1,                           -- ObjectKind=Pin|PrimaryId=U6-D[2..0]
        D(0) => NamedIOSignal_DB0                            -- ObjectKind=Pin|PrimaryId=U6-D[2..0]
      );

    U5 : BIDIBUS                                             -- ObjectKind=Part|PrimaryId=U5|SecondaryId=1
      Port Map
      (
        D(2) => NamedIOSignal_DB2,                           -- ObjectKind=Pin|PrimaryId=U5-D[2..0]
        D(1) => NamedIOSignal_DB1,                           -- ObjectKind=Pin|PrimaryId=U5-D[2..0]
        D(0) => NamedIOSignal_DB0                            -- ObjectKind=Pin|PrimaryId=U5-D[2..0]
      );

end structure;
------------------------------------------------------------

