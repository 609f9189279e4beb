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
  port
  (
    D : In    STD_LOGIC_VECTOR(7 DOWNTO 0)                   -- ObjectKind=Port|PrimaryId=D[3..0]
  );
  attribute MacroCell : boolean;

  attribute PINNUM : String;
  attribute PINNUM of D : Signal is "E,F,G,H,A,B,C,D";


End Top;
------------------------------------------------------------

------------------------------------------------------------
architecture structure of Top is
   Component SINK8                                           -- ObjectKind=Part|PrimaryId=U1|SecondaryId=1
      port
      (
        H : in STD_LOGIC_VECTOR(7 downto 4);                 -- ObjectKind=Pin|PrimaryId=U1-H[7..4]
        L : in STD_LOGIC_VECTOR(3 downto 0);                 -- ObjectKind=Pin|PrimaryId=U1-L[3..0]
        R : in STD_LOGIC_VECTOR(3 downto 0)                  -- ObjectKind=Pin|PrimaryId=U1-R[3..0]
      );
   End Component;

   Component SOURCE4                                         -- ObjectKind=Part|PrimaryId=U2|SecondaryId=1
      port
      (
        Q : out STD_LOGIC_VECTOR(0 to 3)                     -- ObjectKind=Pin|PrimaryId=U2-Q[0..3]
      );
   End Component;


    Signal PinSignal_U2_Q : STD_LOGIC_VECTOR(0 to 3); -- ObjectKind=Net|PrimaryId=Q[3..0]


begin
    U2 : SOURCE4                                             -- ObjectKind=Part|PrimaryId=U2|SecondaryId=1
      Port Map
      (
        Q => PinSignal_U2_Q                                  -- ObjectKind=Pin|PrimaryId=U2-Q[0..3]
      );

    U1 : SINK8                                               -- ObjectKind=Part|PrimaryId=U1|SecondaryId=1
      Port Map
      (
        H    => D(7 downto 4),                               -- ObjectKind=Pin|PrimaryId=U1-H[7..4]
        L    => D(3 downto 0),                               -- ObjectKind=Pin|PrimaryId=U1-L[3..0]
        R(3) => PinSignal_U2_Q(0),                           -- ObjectKind=Pin|PrimaryId=U1-R[3..0]
        R(2) => PinSignal_U2_Q(1),                           -- ObjectKind=Pin|PrimaryId=U1-R[3..0]
        R(1) => PinSignal_U2_Q(2),                           -- ObjectKind=Pin|PrimaryId=U1-R[3..0]
        R(0) => PinSignal_U2_Q(3)                            -- ObjectKind=Pin|PrimaryId=U1-R[3..0]
      );

end structure;
------------------------------------------------------------

