/*------------------------------------------------------------*/
// Verilog Adder2
// <date>
// Created By "JKW Verilog Generator"
// Written from the compiled sheet; edits are lost when it is written again
/*------------------------------------------------------------*/

/*------------------------------------------------------------*/
// Verilog Adder2
/*------------------------------------------------------------*/

module Adder2
  (
   A0,
   A1,
   B0,
   B1,
   COUT,
   S0,
   S1
  );
input     A0;                                               // ObjectKind=Port|PrimaryId=A0
input     A1;                                               // ObjectKind=Port|PrimaryId=A1
input     B0;                                               // ObjectKind=Port|PrimaryId=B0
input     B1;                                               // ObjectKind=Port|PrimaryId=B1
output    COUT;                                             // ObjectKind=Port|PrimaryId=COUT
output    S0;                                               // ObjectKind=Port|PrimaryId=S0
output    S1;                                               // ObjectKind=Port|PrimaryId=S1

wire  PinSignal_FA0_CO;                                     // ObjectKind=Net|PrimaryId=C1
wire  PinSignal_FA0_S;                                      // ObjectKind=Net|PrimaryId=S
wire  PinSignal_FA1_CO;                                     // ObjectKind=Net|PrimaryId=CO
wire  PinSignal_FA1_S;                                      // ObjectKind=Net|PrimaryId=S
wire  PowerSignal_GND;                                      // ObjectKind=Net|PrimaryId=GND

FullAdder FA1                                               // ObjectKind=Sheet Symbol|PrimaryId=FA1
      (
        .A(A1),                                             // ObjectKind=Sheet Entry|PrimaryId=FullAdder.SchDoc-A
        .B(B1),                                             // ObjectKind=Sheet Entry|PrimaryId=FullAdder.SchDoc-B
        .CI(PinSignal_FA0_CO),                              // ObjectKind=Sheet Entry|PrimaryId=FullAdder.SchDoc-CI
        .CO(PinSignal_FA1_CO),                              // ObjectKind=Sheet Entry|PrimaryId=FullAdder.SchDoc-CO
        .S(PinSignal_FA1_S)                                 // ObjectKind=Sheet Entry|PrimaryId=FullAdder.SchDoc-S
      );

FullAdder FA0                                               // ObjectKind=Sheet Symbol|PrimaryId=FA0
      (
        .A(A0),                                             // ObjectKind=Sheet Entry|PrimaryId=FullAdder.SchDoc-A
        .B(B0),                                             // ObjectKind=Sheet Entry|PrimaryId=FullAdder.SchDoc-B
        .CI(PowerSignal_GND),                               // ObjectKind=Sheet Entry|PrimaryId=FullAdder.SchDoc-CI
        .CO(PinSignal_FA0_CO),                              // ObjectKind=Sheet Entry|PrimaryId=FullAdder.SchDoc-CO
        .S(PinSignal_FA0_S)                                 // ObjectKind=Sheet Entry|PrimaryId=FullAdder.SchDoc-S
      );

// Signal Assignments
// ------------------
assign COUT            = PinSignal_FA1_CO; // ObjectKind=Net|PrimaryId=CO
assign PowerSignal_GND = 1'b0;             // ObjectKind=Net|PrimaryId=GND
assign S0              = PinSignal_FA0_S;  // ObjectKind=Net|PrimaryId=S
assign S1              = PinSignal_FA1_S;  // ObjectKind=Net|PrimaryId=S

endmodule
/*------------------------------------------------------------*/

