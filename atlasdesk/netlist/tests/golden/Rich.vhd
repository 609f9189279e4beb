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

--synthesis translate_off
Library simlib;
Use     simlib.gates.all;

--synthesis translate_on
Entity Top Is
  port
  (
    IN1  : In    STD_LOGIC;                                  -- ObjectKind=Port|PrimaryId=IN1
    IN2  : In    STD_LOGIC;                                  -- ObjectKind=Port|PrimaryId=IN2
    OUT1 : Out   STD_LOGIC;                                  -- ObjectKind=Port|PrimaryId=OUT1
    PAD  : InOut STD_LOGIC                                   -- ObjectKind=Port|PrimaryId=PAD
  );
  attribute MacroCell : boolean;

End Top;
------------------------------------------------------------

------------------------------------------------------------
architecture structure of Top is
   Component AND2                                            -- ObjectKind=Part|PrimaryId=U1|SecondaryId=1
      generic
      (
        DELAY   : real;
        FAST    : Boolean;
        LABEL_1 : String;
        WIDTH   : Integer
      );
      port
      (
        A : in  STD_LOGIC;                                   -- ObjectKind=Pin|PrimaryId=U1-A
        B : in  STD_LOGIC;                                   -- ObjectKind=Pin|PrimaryId=U1-B
        Y : out STD_LOGIC                                    -- ObjectKind=Pin|PrimaryId=U1-Y
      );
   End Component;

   Component INV                                             -- ObjectKind=Part|PrimaryId=INV|SecondaryId=1
      port
      (
        A : in  STD_LOGIC;                                   -- ObjectKind=Pin|PrimaryId=INV-A
        Y : out STD_LOGIC                                    -- ObjectKind=Pin|PrimaryId=INV-Y
      );
   End Component;

   Component IOBUF                                           -- ObjectKind=Part|PrimaryId=U3|SecondaryId=1
      port
      (
        I  : in    STD_LOGIC;                                -- ObjectKind=Pin|PrimaryId=U3-I
        IO : inout STD_LOGIC                                 -- ObjectKind=Pin|PrimaryId=U3-IO
      );
   End Component;

   Component signal_1                                        -- ObjectKind=Part|PrimaryId=U4|SecondaryId=1
      port
      (
        in_1 : in STD_LOGIC;                                 -- ObjectKind=Pin|PrimaryId=U4-in
        wire : in STD_LOGIC                                  -- ObjectKind=Pin|PrimaryId=U4-wire
      );
   End Component;


    Signal NamedSignal_A_B   : STD_LOGIC; -- ObjectKind=Net|PrimaryId=A.B
    Signal NamedSignal_A_B_1 : STD_LOGIC; -- ObjectKind=Net|PrimaryId=A_B
    Signal PinSignal_INV_Y   : STD_LOGIC; -- ObjectKind=Net|PrimaryId=NetINV_Y
    Signal PinSignal_U1_Y    : STD_LOGIC; -- ObjectKind=Net|PrimaryId=MID
    Signal PowerSignal_GND   : STD_LOGIC; -- ObjectKind=Net|PrimaryId=GND
    Signal PowerSignal_VCC   : STD_LOGIC; -- ObjectKind=Net|PrimaryId=A.B

   attribute KEEP : String;
   attribute KEEP of U1 : Label is "yes";


    -- declared by hand

begin
    U4 : signal_1                                            -- ObjectKind=Part|PrimaryId=U4|SecondaryId=1
      Port Map
      (
        in_1 => NamedSignal_A_B,                             -- ObjectKind=Pin|PrimaryId=U4-in
        wire => NamedSignal_A_B_1                            -- ObjectKind=Pin|PrimaryId=U4-wire
      );

    U3 : IOBUF                                               -- ObjectKind=Part|PrimaryId=U3|SecondaryId=1
      Port Map
      (
        I  => PowerSignal_GND,                               -- ObjectKind=Pin|PrimaryId=U3-I
        IO => PAD                                            -- ObjectKind=Pin|PrimaryId=U3-IO
      );

    U1 : AND2                                                -- ObjectKind=Part|PrimaryId=U1|SecondaryId=1
      Generic Map
      (
        DELAY   => 1.5,                                      -- ObjectKind=Parameter|PrimaryId=
        FAST    => true,                                     -- ObjectKind=Parameter|PrimaryId=
        LABEL_1 => "say ""hi""",                             -- ObjectKind=Parameter|PrimaryId=
        WIDTH   => 4                                         -- ObjectKind=Parameter|PrimaryId=
      )
      Port Map
      (
        A => IN1,                                            -- ObjectKind=Pin|PrimaryId=U1-A
        B => IN2,                                            -- ObjectKind=Pin|PrimaryId=U1-B
        Y => PinSignal_U1_Y                                  -- ObjectKind=Pin|PrimaryId=U1-Y
      );

    INV_INST : INV                                           -- ObjectKind=Part|PrimaryId=INV|SecondaryId=1
      Port Map
      (
        A => PinSignal_U1_Y,                                 -- ObjectKind=Pin|PrimaryId=INV-A
        Y => PinSignal_INV_Y                                 -- ObjectKind=Pin|PrimaryId=INV-Y
      );

    -- Signal Assignments
    ---------------------
    NamedSignal_A_B <= PowerSignal_VCC; -- ObjectKind=Net|PrimaryId=A.B
    OUT1            <= PinSignal_INV_Y; -- ObjectKind=Net|PrimaryId=NetINV_Y
    PowerSignal_GND <= '0'; -- ObjectKind=Net|PrimaryId=GND
    PowerSignal_VCC <= '1'; -- ObjectKind=Net|PrimaryId=A.B

end structure;
------------------------------------------------------------

