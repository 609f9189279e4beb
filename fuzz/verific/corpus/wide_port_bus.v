vmodule wide(input [8191:0] a, output y);
  assign y = a[0];
endmodule
