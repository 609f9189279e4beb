------------------------------------------------------------
-- VHDL Adder2
-- <date>
-- Created By "JKW VHDL Generator"
-- Written from the compiled sheet; edits are lost when it is written again
------------------------------------------------------------

------------------------------------------------------------
-- VHDL Adder2
------------------------------------------------------------

Library IEEE;
Use     IEEE.std_logic_1164.all;

Entity Adder2 Is
  port
  (
    A0   : In    STD_LOGIC;                                  -- ObjectKind=Port|PrimaryId=A0
    A1   : In    STD_LOGIC;                                  -- ObjectKind=Port|PrimaryId=A1
    B0   : In    STD_LOGIC;                                  -- ObjectKind=Port|PrimaryId=B0
    B1   : In    STD_LOGIC;                                  -- ObjectKind=Port|PrimaryId=B1
    COUT : Out   STD_LOGIC;                                  -- ObjectKind=Port|PrimaryId=COUT
    S0   : Out   STD_LOGIC;                                  -- ObjectKind=Port|PrimaryId=S0
    S1   : Out   STD_LOGIC                                   -- ObjectKind=Port|PrimaryId=S1
  );
  attribute MacroCell : boolean;

End Adder2;
------------------------------------------------------------

------------------------------------------------------------
architecture structure of Adder2 is
   Component FullAdder                                       -- ObjectKind=Sheet Symbol|PrimaryId=FA0
      port
      (
        A  : in  STD_LOGIC;                                  -- ObjectKind=Sheet Entry|PrimaryId=FullAdder.SchDoc-A
        B  : in  STD_LOGIC;                                  -- ObjectKind=Sheet Entry|PrimaryId=FullAdder.SchDoc-B
        CI : in  STD_LOGIC;                                  -- ObjectKind=Sheet Entry|PrimaryId=FullAdder.SchDoc-CI
        CO : out STD_LOGIC;                                  -- ObjectKind=Sheet Entry|PrimaryId=FullAdder.SchDoc-CO
        S  : out STD_LOGIC                                   -- ObjectKind=Sheet Entry|PrimaryId=FullAdder.SchDoc-S
      );
   End Component;


    Signal PinSignal_FA0_CO : STD_LOGIC; -- ObjectKind=Net|PrimaryId=C1
    Signal PinSignal_FA0_S  : STD_LOGIC; -- ObjectKind=Net|PrimaryId=S
    Signal PinSignal_FA1_CO : STD_LOGIC; -- ObjectKind=Net|PrimaryId=CO
    Signal PinSignal_FA1_S  : STD_LOGIC; -- ObjectKind=Net|PrimaryId=S
    Signal PowerSignal_GND  : STD_LOGIC; -- ObjectKind=Net|PrimaryId=GND

begin
    FA1 : FullAdder                                          -- ObjectKind=Sheet Symbol|PrimaryId=FA1
      Port Map
      (
        A  => A1,                                            -- ObjectKind=Sheet Entry|PrimaryId=FullAdder.SchDoc-A
        B  => B1,                                            -- ObjectKind=Sheet Entry|PrimaryId=FullAdder.SchDoc-B
        CI => PinSignal_FA0_CO,                              -- ObjectKind=Sheet Entry|PrimaryId=FullAdder.SchDoc-CI
        CO => PinSignal_FA1_CO,                              -- ObjectKind=Sheet Entry|PrimaryId=FullAdder.SchDoc-CO
        S  => PinSignal_FA1_S                                -- ObjectKind=Sheet Entry|PrimaryId=FullAdder.SchDoc-S
      );

    FA0 : FullAdder                                          -- ObjectKind=Sheet Symbol|PrimaryId=FA0
      Port Map
      (
        A  => A0,                                            -- ObjectKind=Sheet Entry|PrimaryId=FullAdder.SchDoc-A
        B  => B0,                                            -- ObjectKind=Sheet Entry|PrimaryId=FullAdder.SchDoc-B
        CI => PowerSignal_GND,                               -- ObjectKind=Sheet Entry|PrimaryId=FullAdder.SchDoc-CI
        CO => PinSignal_FA0_CO,                              -- ObjectKind=Sheet Entry|PrimaryId=FullAdder.SchDoc-CO
        S  => PinSignal_FA0_S                                -- ObjectKind=Sheet Entry|PrimaryId=FullAdder.SchDoc-S
      );

    -- Signal Assignments
    ---------------------
    COUT            <= PinSignal_FA1_CO; -- ObjectKind=Net|PrimaryId=CO
    PowerSignal_GND <= '0'; -- ObjectKind=Net|PrimaryId=GND
    S0              <= PinSignal_FA0_S; -- ObjectKind=Net|PrimaryId=S
    S1              <= PinSignal_FA1_S; -- ObjectKind=Net|PrimaryId=S

end structure;
------------------------------------------------------------

