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
  ;

wire  NamedIOSignal_DB0;
wire  NamedIOSignal_DB1;
wire  NamedIOSignal_DB2;

BIDIBUS U6                                                  // ObjectKind=Part|PrimaryId=U6|SecondaryId=1
      (
        .D({
            NamedIOSignal_DB2,
            NamedIOSignal_DB1,
            NamedIOSignal_DB0
          })                                                // ObjectKind=Pin|PrimaryId=U6-D[2..0]
      );

BIDIBUS U5                                                  // ObjectKind=Part|PrimaryId=U5|SecondaryId=1
      (
        .D({
            NamedIOSignal_DB2,
            NamedIOSignal_DB1,
            NamedIOSignal_DB0
          })                                                // ObjectKind=Pin|PrimaryId=U5-D[2..0]
      );

endmodule
/*------------------------------------------------------------*/

/*------------------------------------------------------------*/
module BIDIBUS                                               // ObjectKind=Part|PrimaryId=U5|SecondaryId=1
  (
   D
  );
inout [2 : 0] D;                                            // ObjectKind=Pin|PrimaryId=U5-D[2..0]

endmodule
/*------------------------------------------------------------*/

