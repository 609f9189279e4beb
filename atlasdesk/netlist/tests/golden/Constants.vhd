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

Library ieee;
Use     ieee.numeric_std.all;

  -- vhdl_entity_header

Entity Top Is
  -- vhdl_entity_generic

  port
  (
    Lxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx : In    STD_LOGIC -- ObjectKind=Port|PrimaryId=Lxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx
  );
  attribute MacroCell : boolean;

  -- vhdl_entity_declaration

End Top;
------------------------------------------------------------

  -- vhdl_arch_header

------------------------------------------------------------
architecture structure of Top is
   Component IOCELL                                          -- ObjectKind=Part|PrimaryId=U4|SecondaryId=1
      port
      (
        P : inout STD_LOGIC                                  -- ObjectKind=Pin|PrimaryId=U4-P
      );
   End Component;

   Component Pad                                             -- ObjectKind=Sheet Symbol|PrimaryId=S1
      port
      (
        IO : inout STD_LOGIC                                 -- ObjectKind=Sheet Entry|PrimaryId=Pad.SchDoc-IO
      );
   End Component;

   Component SINK1                                           -- ObjectKind=Part|PrimaryId=U2|SecondaryId=1
      port
      (
        A : in STD_LOGIC;                                    -- ObjectKind=Pin|PrimaryId=U2-A
        B : in STD_LOGIC;                                    -- ObjectKind=Pin|PrimaryId=U2-B
        C : in STD_LOGIC;                                    -- ObjectKind=Pin|PrimaryId=U2-C
        D : in STD_LOGIC                                     -- ObjectKind=Pin|PrimaryId=U2-D
      );
   End Component;

   Component SINK4                                           -- ObjectKind=Part|PrimaryId=U1|SecondaryId=1
      port
      (
        G : in STD_LOGIC_VECTOR(3 downto 0);                 -- ObjectKind=Pin|PrimaryId=U1-G[3..0]
        K : in STD_LOGIC_VECTOR(3 downto 0);                 -- ObjectKind=Pin|PrimaryId=U1-K[3..0]
        V : in STD_LOGIC_VECTOR(3 downto 0)                  -- ObjectKind=Pin|PrimaryId=U1-V[3..0]
      );
   End Component;


    Signal NamedIOSignal_BIDI                                                                                                                                                                                                                                                                                           : STD_LOGIC;
    Signal NamedSignal_K                                                                                                                                                                                                                                                                                                : STD_LOGIC_VECTOR(3 downto 0); -- ObjectKind=Net|PrimaryId=K[3..0]
    Signal NamedSignal_L1                                                                                                                                                                                                                                                                                               : STD_LOGIC; -- ObjectKind=Net|PrimaryId=L1
    Signal NamedSignal_L2                                                                                                                                                                                                                                                                                               : STD_LOGIC; -- ObjectKind=Net|PrimaryId=L2
    Signal NamedSignal_L3                                                                                                                                                                                                                                                                                               : STD_LOGIC; -- ObjectKind=Net|PrimaryId=L3
    Signal PinSignal_U1_G                                                                                                                                                                                                                                                                                               : STD_LOGIC_VECTOR(3 downto 0); -- ObjectKind=Net|PrimaryId=GND_BUS
    Signal PinSignal_U1_V                                                                                                                                                                                                                                                                                               : STD_LOGIC_VECTOR(3 downto 0); -- ObjectKind=Net|PrimaryId=VCC_BUS
    Signal PowerSignal_GND_BUS                                                                                                                                                                                                                                                                                          : STD_LOGIC; -- ObjectKind=Net|PrimaryId=GND_BUS
    Signal PowerSignal_VCC_BUS                                                                                                                                                                                                                                                                                          : STD_LOGIC; -- ObjectKind=Net|PrimaryId=VCC_BUS

   attribute ConstantExpression : String;
   attribute ConstantExpression of NamedSignal_K  : Signal is "VCC";
   attribute ConstantExpression of NamedSignal_L1 : Signal is "0x1";
   attribute ConstantExpression of NamedSignal_L2 : Signal is "$0";
   attribute ConstantExpression of NamedSignal_L3 : Signal is "B1";

   attribute VHDLIB_SYN : String;
   attribute VHDLIB_SYN of U1 : Label is "ieee.numeric_std";


  signal By_Hand : STD_LOGIC;

begin
    S1 : Pad                                                 -- ObjectKind=Sheet Symbol|PrimaryId=S1
      Port Map
      (
        IO => NamedIOSignal_BIDI                             -- ObjectKind=Sheet Entry|PrimaryId=Pad.SchDoc-IO
      );

    U4 : IOCELL                                              -- ObjectKind=Part|PrimaryId=U4|SecondaryId=1
      Port Map
      (
        P => NamedIOSignal_BIDI                              -- ObjectKind=Pin|PrimaryId=U4-P
      );

    U2 : SINK1                                               -- ObjectKind=Part|PrimaryId=U2|SecondaryId=1
      Port Map
      (
        A => NamedSignal_L1,                                 -- ObjectKind=Pin|PrimaryId=U2-A
        B => NamedSignal_L2,                                 -- ObjectKind=Pin|PrimaryId=U2-B
        C => NamedSignal_L3,                                 -- ObjectKind=Pin|PrimaryId=U2-C
        D => Lxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx -- ObjectKind=Pin|PrimaryId=U2-D
      );

    U1 : SINK4                                               -- ObjectKind=Part|PrimaryId=U1|SecondaryId=1
      Port Map
      (
        G => PinSignal_U1_G,                                 -- ObjectKind=Pin|PrimaryId=U1-G[3..0]
        K => NamedSignal_K,                                  -- ObjectKind=Pin|PrimaryId=U1-K[3..0]
        V => PinSignal_U1_V                                  -- ObjectKind=Pin|PrimaryId=U1-V[3..0]
      );

    -- Signal Assignments
    ---------------------
    NamedSignal_K       <= "1111"; -- ObjectKind=Net|PrimaryId=K[3..0]
    NamedSignal_L1      <= '1'; -- ObjectKind=Net|PrimaryId=L1
    NamedSignal_L2      <= '0'; -- ObjectKind=Net|PrimaryId=L2
    NamedSignal_L3      <= '1'; -- ObjectKind=Net|PrimaryId=L3
    PinSignal_U1_G      <= "0000"; -- ObjectKind=Net|PrimaryId=GND_BUS
    PinSignal_U1_V      <= "1111"; -- ObjectKind=Net|PrimaryId=VCC_BUS
    PowerSignal_GND_BUS <= '0'; -- ObjectKind=Net|PrimaryId=GND_BUS
    PowerSignal_VCC_BUS <= '1'; -- ObjectKind=Net|PrimaryId=VCC_BUS

  -- vhdl_arch_statement

end structure;
------------------------------------------------------------

