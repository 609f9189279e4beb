// An EDIF netlist of a small board: two resistors in series behind an input port, R2's
// second pin on no net. Board projects of the host cases compile it in place of a schematic.
#pragma once

namespace testing_support {

inline constexpr const char* cTwoResistorNetlist =
    R"((edif board (edifVersion 2 0 0) (edifLevel 0) (keywordMap (keywordLevel 0))
 (library parts (edifLevel 0) (technology (numberDefinition))
  (cell RES (cellType GENERIC) (view netlist (viewType NETLIST)
   (interface (port &1 (direction INOUT)) (port &2 (direction INOUT)))))
  (cell top (cellType GENERIC) (view netlist (viewType NETLIST)
   (interface (port VIN (direction INPUT)))
   (contents
    (instance R1 (viewRef netlist (cellRef RES)) (property UniqueId (string "AAAA")))
    (instance R2 (viewRef netlist (cellRef RES)) (property UniqueId (string "BBBB")))
    (net IN (joined (portRef VIN) (portRef &1 (instanceRef R1))))
    (net MID (joined (portRef &2 (instanceRef R1)) (portRef &1 (instanceRef R2))))))))
 (design board (cellRef top (libraryRef parts))))
)";

} // namespace testing_support
