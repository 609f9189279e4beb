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
   D
  );
(* PINNUM = "E,F,G,H,A,B,C,D" *)
input    [7 : 0] D;                                         // ObjectKind=Port|PrimaryId=D[3..0]

wire [0 : 3] PinSignal_U2_Q;                                // ObjectKind=Net|PrimaryId=Q[3..0]

SOURCE4 U2                                                  // ObjectKind=Part|PrimaryId=U2|SecondaryId=1
      (
        .Q(PinSignal_U2_Q)                                  // ObjectKind=Pin|PrimaryId=U2-Q[0..3]
      );

SINK8 U1                                                    // ObjectKind=Part|PrimaryId=U1|SecondaryId=1
      (
        .H(D[7 : 4]),                                       // ObjectKind=Pin|PrimaryId=U1-H[7..4]
        .L(D[3 : 0]),                                       // ObjectKind=Pin|PrimaryId=U1-L[3..0]
        .R({
            PinSignal_U2_Q[0],
            PinSignal_U2_Q[1],
            PinSignal_U2_Q[2],
            PinSignal_U2_Q[3]
          })                                                // ObjectKind=Pin|PrimaryId=U1-R[3..0]
      );

endmodule
/*------------------------------------------------------------*/

/*------------------------------------------------------------*/
module SINK8                                                 // ObjectKind=Part|PrimaryId=U1|SecondaryId=1
  (
   H,
   L,
   R
  );
input [7 : 4] H;                                            // ObjectKind=Pin|PrimaryId=U1-H[7..4]
input [3 : 0] L;                                            // ObjectKind=Pin|PrimaryId=U1-L[3..0]
input [3 : 0] R;                                            // ObjectKind=Pin|PrimaryId=U1-R[3..0]

endmodule
/*------------------------------------------------------------*/

/*------------------------------------------------------------*/
module SOURCE4                                               // ObjectKind=Part|PrimaryId=U2|SecondaryId=1
  (
   Q
  );
output [0 : 3] Q;                                           // ObjectKind=Pin|PrimaryId=U2-Q[0..3]

endmodule
/*------------------------------------------------------------*/

