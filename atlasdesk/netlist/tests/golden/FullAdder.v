/*------------------------------------------------------------*/
// Verilog FullAdder
// <date>
// Created By "JKW Verilog Generator"
// Written from the compiled sheet; edits are lost when it is written again
/*------------------------------------------------------------*/

/*------------------------------------------------------------*/
// Verilog FullAdder
/*------------------------------------------------------------*/

module FullAdder
  (
   A,
   B,
   CI,
   CO,
   S
  );
input     A;                                                // ObjectKind=Port|PrimaryId=A
input     B;                                                // ObjectKind=Port|PrimaryId=B
input     CI;                                               // ObjectKind=Port|PrimaryId=CI
output    CO;                                               // ObjectKind=Port|PrimaryId=CO
output    S;                                                // ObjectKind=Port|PrimaryId=S

wire  PinSignal_G1_Y;                                       // ObjectKind=Net|PrimaryId=G
wire  PinSignal_G2_Y;                                       // ObjectKind=Net|PrimaryId=T
wire  PinSignal_O1_Y;                                       // ObjectKind=Net|PrimaryId=NetO1_Y
wire  PinSignal_X1_Y;                                       // ObjectKind=Net|PrimaryId=P
wire  PinSignal_X2_Y;                                       // ObjectKind=Net|PrimaryId=NetX2_Y

XOR2 X2                                                     // ObjectKind=Part|PrimaryId=X2|SecondaryId=1
      (
        .A(PinSignal_X1_Y),                                 // ObjectKind=Pin|PrimaryId=X2-A
        .B(CI),                                             // ObjectKind=Pin|PrimaryId=X2-B
        .Y(PinSignal_X2_Y)                                  // ObjectKind=Pin|PrimaryId=X2-Y
      );

XOR2 X1                                                     // ObjectKind=Part|PrimaryId=X1|SecondaryId=1
      (
        .A(A),                                              // ObjectKind=Pin|PrimaryId=X1-A
        .B(B),                                              // ObjectKind=Pin|PrimaryId=X1-B
        .Y(PinSignal_X1_Y)                                  // ObjectKind=Pin|PrimaryId=X1-Y
      );

OR2 O1                                                      // ObjectKind=Part|PrimaryId=O1|SecondaryId=1
      (
        .A(PinSignal_G1_Y),                                 // ObjectKind=Pin|PrimaryId=O1-A
        .B(PinSignal_G2_Y),                                 // ObjectKind=Pin|PrimaryId=O1-B
        .Y(PinSignal_O1_Y)                                  // ObjectKind=Pin|PrimaryId=O1-Y
      );

AND2 G2                                                     // ObjectKind=Part|PrimaryId=G2|SecondaryId=1
      (
        .A(PinSignal_X1_Y),                                 // ObjectKind=Pin|PrimaryId=G2-A
        .B(CI),                                             // ObjectKind=Pin|PrimaryId=G2-B
        .Y(PinSignal_G2_Y)                                  // ObjectKind=Pin|PrimaryId=G2-Y
      );

AND2 G1                                                     // ObjectKind=Part|PrimaryId=G1|SecondaryId=1
      (
        .A(A),                                              // ObjectKind=Pin|PrimaryId=G1-A
        .B(B),                                              // ObjectKind=Pin|PrimaryId=G1-B
        .Y(PinSignal_G1_Y)                                  // ObjectKind=Pin|PrimaryId=G1-Y
      );

// Signal Assignments
// ------------------
assign CO = PinSignal_O1_Y; // ObjectKind=Net|PrimaryId=NetO1_Y
assign S  = PinSignal_X2_Y; // ObjectKind=Net|PrimaryId=NetX2_Y

endmodule
/*------------------------------------------------------------*/

/*------------------------------------------------------------*/
module AND2                                                  // ObjectKind=Part|PrimaryId=G1|SecondaryId=1
  (
   A,
   B,
   Y
  );
input   A;                                                  // ObjectKind=Pin|PrimaryId=G1-A
input   B;                                                  // ObjectKind=Pin|PrimaryId=G1-B
output  Y;                                                  // ObjectKind=Pin|PrimaryId=G1-Y

endmodule
/*------------------------------------------------------------*/

/*------------------------------------------------------------*/
module OR2                                                   // ObjectKind=Part|PrimaryId=O1|SecondaryId=1
  (
   A,
   B,
   Y
  );
input   A;                                                  // ObjectKind=Pin|PrimaryId=O1-A
input   B;                                                  // ObjectKind=Pin|PrimaryId=O1-B
output  Y;                                                  // ObjectKind=Pin|PrimaryId=O1-Y

endmodule
/*------------------------------------------------------------*/

/*------------------------------------------------------------*/
module XOR2                                                  // ObjectKind=Part|PrimaryId=X1|SecondaryId=1
  (
   A,
   B,
   Y
  );
input   A;                                                  // ObjectKind=Pin|PrimaryId=X1-A
input   B;                                                  // ObjectKind=Pin|PrimaryId=X1-B
output  Y;                                                  // ObjectKind=Pin|PrimaryId=X1-Y

endmodule
/*------------------------------------------------------------*/

