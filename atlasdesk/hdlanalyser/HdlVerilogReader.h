// The Verilog front end: a preprocessor (`define with arguments, `undef, `ifdef, `ifndef,
// `elsif, `else, `endif, `include along the include paths, the rest of the compiler
// directives read and dropped) and a structural reader of the expanded text.
//
//   file        := { attribute | module | primitive ... endprimitive | any other item skipped }
//   module      := ("module" | "macromodule") name [ "#" "(" parameters ")" ]
//                  [ "(" ports ")" ] ";" { item } "endmodule"
//   ports       := ANSI declarations (direction [net type] [signed] [range] name, ...)
//                  | names, declared by later input/output/inout items
//   item        := port declaration | net or variable declaration | parameter | localparam
//                | instance | gate primitive instance | anything else, skipped as a
//                  statement, block or construct with its end keyword
//   instance    := module [ "#" "(" overrides ")" ] name [range] "(" connections ")"
//                  { "," name "(" connections ")" } ";"
//
// Ranges are computed from the module's parameters; escaped names (\a+b ) lose the
// backslash and the ending blank, as every other tool shows them.
#pragma once

#include "atlasdesk/hdlanalyser/HdlDesign.h"

namespace hdlanalyser {

// Analyses one Verilog file into Library: its modules replace those of the same names.
// Messages go to the database; true when the file gave no error.
bool AnalyzeVerilogFile(TDesignDatabase& Db, const QString& FileName, const QString& Library, bool Verilog95);
// The same over text already in memory (FileName names it in messages).
bool AnalyzeVerilogText(TDesignDatabase& Db, const QString& FileName, const QByteArray& Text,
                        const QString& Library, bool Verilog95);

} // namespace hdlanalyser
