/*------------------------------------------------------------*/
// Verilog Top
// <date>
// Created By "JKW Verilog Generator"
// Written from the compiled sheet; edits are lost when it is written again
/*------------------------------------------------------------*/

/*------------------------------------------------------------*/
// Verilog Top
/*------------------------------------------------------------*/

module Top
  (
   IN1,
   IN2,
   OUT1,
   PAD
  );
input     IN1;                                              // ObjectKind=Port|PrimaryId=IN1
input     IN2;                                              // ObjectKind=Port|PrimaryId=IN2
output    OUT1;                                             // ObjectKind=Port|PrimaryId=OUT1
inout     PAD;                                              // ObjectKind=Port|PrimaryId=PAD

wire  NamedSignal_A_B;                                      // ObjectKind=Net|PrimaryId=A.B
wire  NamedSignal_A_B_1;                                    // ObjectKind=Net|PrimaryId=A_B
wire  PinSignal_INV_Y;                                      // ObjectKind=Net|PrimaryId=NetINV_Y
wire  PinSignal_U1_Y;                                       // ObjectKind=Net|PrimaryId=MID
wire  PowerSignal_GND;                                      // ObjectKind=Net|PrimaryId=GND
wire  PowerSignal_VCC;                                      // ObjectKind=Net|PrimaryId=A.B

// an item by hand

signal U4                                                   // ObjectKind=Part|PrimaryId=U4|SecondaryId=1
      (
        .in(NamedSignal_A_B),                               // ObjectKind=Pin|PrimaryId=U4-in
        .wire_1(NamedSignal_A_B_1)                          // ObjectKind=Pin|PrimaryId=U4-wire
      );

IOBUF U3                                                    // ObjectKind=Part|PrimaryId=U3|SecondaryId=1
      (
        .I(PowerSignal_GND),                                // ObjectKind=Pin|PrimaryId=U3-I
        .IO(PAD)                                            // ObjectKind=Pin|PrimaryId=U3-IO
      );

(* KEEP = "yes" *)
AND2 #(.DELAY(1.5), .WIDTH(4)) U1                           // ObjectKind=Part|PrimaryId=U1|SecondaryId=1
      (
        .A(IN1),                                            // ObjectKind=Pin|PrimaryId=U1-A
        .B(IN2),                                            // ObjectKind=Pin|PrimaryId=U1-B
        .Y(PinSignal_U1_Y)                                  // ObjectKind=Pin|PrimaryId=U1-Y
      );

INV INV_INST                                                // ObjectKind=Part|PrimaryId=INV|SecondaryId=1
      (
        .A(PinSignal_U1_Y),                                 // ObjectKind=Pin|PrimaryId=INV-A
        .Y(PinSignal_INV_Y)                                 // ObjectKind=Pin|PrimaryId=INV-Y
      );

// Signal Assignments
// ------------------
assign NamedSignal_A_B = PowerSignal_VCC; // ObjectKind=Net|PrimaryId=A.B
assign OUT1            = PinSignal_INV_Y; // ObjectKind=Net|PrimaryId=NetINV_Y
assign PowerSignal_GND = 1'b0;            // ObjectKind=Net|PrimaryId=GND
assign PowerSignal_VCC = 1'b1;            // ObjectKind=Net|PrimaryId=A.B

endmodule
/*------------------------------------------------------------*/

/*------------------------------------------------------------*/
module AND2                                                  // ObjectKind=Part|PrimaryId=U1|SecondaryId=1
  (
   A,
   B,
   Y
  );
  parameter real DELAY = 1.5;
  parameter integer WIDTH = 4;
input   A;                                                  // ObjectKind=Pin|PrimaryId=U1-A
input   B;                                                  // ObjectKind=Pin|PrimaryId=U1-B
output  Y;                                                  // ObjectKind=Pin|PrimaryId=U1-Y

endmodule
/*------------------------------------------------------------*/

/*------------------------------------------------------------*/
module INV                                                   // ObjectKind=Part|PrimaryId=INV|SecondaryId=1
  (
   A,
   Y
  );
input   A;                                                  // ObjectKind=Pin|PrimaryId=INV-A
output  Y;                                                  // ObjectKind=Pin|PrimaryId=INV-Y

endmodule
/*------------------------------------------------------------*/

/*------------------------------------------------------------*/
module IOBUF                                                 // ObjectKind=Part|PrimaryId=U3|SecondaryId=1
  (
   I,
   IO
  );
input  I;                                                   // ObjectKind=Pin|PrimaryId=U3-I
inout  IO;                                                  // ObjectKind=Pin|PrimaryId=U3-IO

endmodule
/*------------------------------------------------------------*/

/*------------------------------------------------------------*/
module signal                                                // ObjectKind=Part|PrimaryId=U4|SecondaryId=1
  (
   in,
   wire_1
  );
input  in;                                                  // ObjectKind=Pin|PrimaryId=U4-in
input  wire_1;                                              // ObjectKind=Pin|PrimaryId=U4-wire

endmodule
/*------------------------------------------------------------*/

