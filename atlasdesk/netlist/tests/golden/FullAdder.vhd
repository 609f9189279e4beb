------------------------------------------------------------
-- VHDL FullAdder
-- <date>
-- Created By "JKW VHDL Generator"
-- Written from the compiled sheet; edits are lost when it is written again
------------------------------------------------------------

------------------------------------------------------------
-- VHDL FullAdder
------------------------------------------------------------

Library IEEE;
Use     IEEE.std_logic_1164.all;

Entity FullAdder Is
  port
  (
    A  : In    STD_LOGIC;                                    -- ObjectKind=Port|PrimaryId=A
    B  : In    STD_LOGIC;                                    -- ObjectKind=Port|PrimaryId=B
    CI : In    STD_LOGIC;                                    -- ObjectKind=Port|PrimaryId=CI
    CO : Out   STD_LOGIC;                                    -- ObjectKind=Port|PrimaryId=CO
    S  : Out   STD_LOGIC                                     -- ObjectKind=Port|PrimaryId=S
  );
  attribute MacroCell : boolean;

End FullAdder;
------------------------------------------------------------

------------------------------------------------------------
architecture structure of FullAdder is
   Component AND2                                            -- ObjectKind=Part|PrimaryId=G1|SecondaryId=1
      port
      (
        A : in  STD_LOGIC;                                   -- ObjectKind=Pin|PrimaryId=G1-A
        B : in  STD_LOGIC;                                   -- ObjectKind=Pin|PrimaryId=G1-B
        Y : out STD_LOGIC                                    -- ObjectKind=Pin|PrimaryId=G1-Y
      );
   End Component;

   Component OR2                                             -- ObjectKind=Part|PrimaryId=O1|SecondaryId=1
      port
      (
        A : in  STD_LOGIC;                                   -- ObjectKind=Pin|PrimaryId=O1-A
        B : in  STD_LOGIC;                                   -- ObjectKind=Pin|PrimaryId=O1-B
        Y : out STD_LOGIC                                    -- ObjectKind=Pin|PrimaryId=O1-Y
      );
   End Component;

   Component XOR2                                            -- ObjectKind=Part|PrimaryId=X1|SecondaryId=1
      port
      (
        A : in  STD_LOGIC;                                   -- ObjectKind=Pin|PrimaryId=X1-A
        B : in  STD_LOGIC;                                   -- ObjectKind=Pin|PrimaryId=X1-B
        Y : out STD_LOGIC                                    -- ObjectKind=Pin|PrimaryId=X1-Y
      );
   End Component;


    Signal PinSignal_G1_Y : STD_LOGIC; -- ObjectKind=Net|PrimaryId=G
    Signal PinSignal_G2_Y : STD_LOGIC; -- ObjectKind=Net|PrimaryId=T
    Signal PinSignal_O1_Y : STD_LOGIC; -- ObjectKind=Net|PrimaryId=NetO1_Y
    Signal PinSignal_X1_Y : STD_LOGIC; -- ObjectKind=Net|PrimaryId=P
    Signal PinSignal_X2_Y : STD_LOGIC; -- ObjectKind=Net|PrimaryId=NetX2_Y

begin
    X2 : XOR2                                                -- ObjectKind=Part|PrimaryId=X2|SecondaryId=1
      Port Map
      (
        A => PinSignal_X1_Y,                                 -- ObjectKind=Pin|PrimaryId=X2-A
        B => CI,                                             -- ObjectKind=Pin|PrimaryId=X2-B
        Y => PinSignal_X2_Y                                  -- ObjectKind=Pin|PrimaryId=X2-Y
      );

    X1 : XOR2                                                -- ObjectKind=Part|PrimaryId=X1|SecondaryId=1
      Port Map
      (
        A => A,                                              -- ObjectKind=Pin|PrimaryId=X1-A
        B => B,                                              -- ObjectKind=Pin|PrimaryId=X1-B
        Y => PinSignal_X1_Y                                  -- ObjectKind=Pin|PrimaryId=X1-Y
      );

    O1 : OR2                                                 -- ObjectKind=Part|PrimaryId=O1|SecondaryId=1
      Port Map
      (
        A => PinSignal_G1_Y,                                 -- ObjectKind=Pin|PrimaryId=O1-A
        B => PinSignal_G2_Y,                                 -- ObjectKind=Pin|PrimaryId=O1-B
        Y => PinSignal_O1_Y                                  -- ObjectKind=Pin|PrimaryId=O1-Y
      );

    G2 : AND2                                                -- ObjectKind=Part|PrimaryId=G2|SecondaryId=1
      Port Map
      (
        A => PinSignal_X1_Y,                                 -- ObjectKind=Pin|PrimaryId=G2-A
        B => CI,                                             -- ObjectKind=Pin|PrimaryId=G2-B
        Y => PinSignal_G2_Y                                  -- ObjectKind=Pin|PrimaryId=G2-Y
      );

    G1 : AND2                                                -- ObjectKind=Part|PrimaryId=G1|SecondaryId=1
      Port Map
      (
        A => A,                                              -- ObjectKind=Pin|PrimaryId=G1-A
        B => B,                                              -- ObjectKind=Pin|PrimaryId=G1-B
        Y => PinSignal_G1_Y                                  -- ObjectKind=Pin|PrimaryId=G1-Y
      );

    -- Signal Assignments
    ---------------------
    CO <= PinSignal_O1_Y; -- ObjectKind=Net|PrimaryId=NetO1_Y
    S  <= PinSignal_X2_Y; -- ObjectKind=Net|PrimaryId=NetX2_Y

end structure;
------------------------------------------------------------

