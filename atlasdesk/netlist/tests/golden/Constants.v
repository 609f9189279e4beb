/*------------------------------------------------------------*/
// Verilog Top
// <date>
// Created By "JKW Verilog Generator"
// Written from the compiled sheet; edits are lost when it is written again
/*------------------------------------------------------------*/

/*------------------------------------------------------------*/
// Verilog Top
/*------------------------------------------------------------*/

// verilog_module_header

module Top
  (
   Lxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx
  );
// verilog_module_parameter

input     Lxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx;// ObjectKind=Port|PrimaryId=Lxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx

wire         NamedIOSignal_BIDI;                            // ObjectKind=Net|PrimaryId=BIDI
wire         NamedSignal_L1;                                // ObjectKind=Net|PrimaryId=L1
wire         NamedSignal_L2;                                // ObjectKind=Net|PrimaryId=L2
wire         NamedSignal_L3;                                // ObjectKind=Net|PrimaryId=L3
wire         PowerSignal_GND_BUS;                           // ObjectKind=Net|PrimaryId=GND_BUS
wire         PowerSignal_VCC_BUS;                           // ObjectKind=Net|PrimaryId=VCC_BUS
wire [3 : 0] NamedSignal_K;                                 // ObjectKind=Net|PrimaryId=K[3..0]
wire [3 : 0] PinSignal_U1_G;                                // ObjectKind=Net|PrimaryId=GND_BUS
wire [3 : 0] PinSignal_U1_V;                                // ObjectKind=Net|PrimaryId=VCC_BUS

wire By_Hand;

Pad S1                                                      // ObjectKind=Sheet Symbol|PrimaryId=S1
      (
        .IO(NamedIOSignal_BIDI)                             // ObjectKind=Sheet Entry|PrimaryId=Pad.SchDoc-IO
      );

IOCELL U4                                                   // ObjectKind=Part|PrimaryId=U4|SecondaryId=1
      (
        .P(NamedIOSignal_BIDI)                              // ObjectKind=Pin|PrimaryId=U4-P
      );

SINK1 U2                                                    // ObjectKind=Part|PrimaryId=U2|SecondaryId=1
      (
        .A(NamedSignal_L1),                                 // ObjectKind=Pin|PrimaryId=U2-A
        .B(NamedSignal_L2),                                 // ObjectKind=Pin|PrimaryId=U2-B
        .C(NamedSignal_L3),                                 // ObjectKind=Pin|PrimaryId=U2-C
        .D(Lxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx)// ObjectKind=Pin|PrimaryId=U2-D
      );

(* VHDLIB_SYN = "ieee.numeric_std" *)
SINK4 U1                                                    // ObjectKind=Part|PrimaryId=U1|SecondaryId=1
      (
        .G(PinSignal_U1_G),                                 // ObjectKind=Pin|PrimaryId=U1-G[3..0]
        .K(NamedSignal_K),                                  // ObjectKind=Pin|PrimaryId=U1-K[3..0]
        .V(PinSignal_U1_V)                                  // ObjectKind=Pin|PrimaryId=U1-V[3..0]
      );

// Signal Assignments
// ------------------
assign NamedSignal_K       = 4'b1111; // ObjectKind=Net|PrimaryId=K[3..0]
assign NamedSignal_L1      = 1'b1;    // ObjectKind=Net|PrimaryId=L1
assign NamedSignal_L2      = 1'b0;    // ObjectKind=Net|PrimaryId=L2
assign NamedSignal_L3      = 1'b1;    // ObjectKind=Net|PrimaryId=L3
assign PinSignal_U1_G      = 4'b0000; // ObjectKind=Net|PrimaryId=GND_BUS
assign PinSignal_U1_V      = 4'b1111; // ObjectKind=Net|PrimaryId=VCC_BUS
assign PowerSignal_GND_BUS = 1'b0;    // ObjectKind=Net|PrimaryId=GND_BUS
assign PowerSignal_VCC_BUS = 1'b1;    // ObjectKind=Net|PrimaryId=VCC_BUS

endmodule
/*------------------------------------------------------------*/

/*------------------------------------------------------------*/
module IOCELL                                                // ObjectKind=Part|PrimaryId=U4|SecondaryId=1
  (
   P
  );
inout  P;                                                   // ObjectKind=Pin|PrimaryId=U4-P

endmodule
/*------------------------------------------------------------*/

/*------------------------------------------------------------*/
module SINK1                                                 // ObjectKind=Part|PrimaryId=U2|SecondaryId=1
  (
   A,
   B,
   C,
   D
  );
input  A;                                                   // ObjectKind=Pin|PrimaryId=U2-A
input  B;                                                   // ObjectKind=Pin|PrimaryId=U2-B
input  C;                                                   // ObjectKind=Pin|PrimaryId=U2-C
input  D;                                                   // ObjectKind=Pin|PrimaryId=U2-D

endmodule
/*------------------------------------------------------------*/

/*------------------------------------------------------------*/
module SINK4                                                 // ObjectKind=Part|PrimaryId=U1|SecondaryId=1
  (
   G,
   K,
   V
  );
input [3 : 0] G;                                            // ObjectKind=Pin|PrimaryId=U1-G[3..0]
input [3 : 0] K;                                            // ObjectKind=Pin|PrimaryId=U1-K[3..0]
input [3 : 0] V;                                            // ObjectKind=Pin|PrimaryId=U1-V[3..0]

endmodule
/*------------------------------------------------------------*/

