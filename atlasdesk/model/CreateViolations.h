// The location check the readers run for every object they place: off the snap grid of a
// schematic sheet, or off the sheet.
#pragma once

#include <cstdint>

#include "rtl/idl/SchServerInterfaces.h"

namespace atlasdesk {

class TSourceDocument;
class TConnective;

// Off-grid (when the document's editor object is a schematic sheet with its snap grid on)
// and off-sheet violations of one object; on-FPGA bus documents are not checked, and a
// document without a known sheet size gets no sheet check.
void CheckObjectLocation(TSourceDocument* Document, TConnective* Object, int32_t X, int32_t Y);
// Whether both coordinates lie within Tolerance of a multiple of GridSize; the multiple is
// the quotient rounded half to even. A grid size of 0 or less has no points.
bool IsOnGrid(int32_t X, int32_t Y, int32_t GridSize, int32_t Tolerance);
// On the snap grid of any enabled preset of the sheet's unit system, or on the sheet's own
// snap grid when it is on; false without the schematic editor.
bool IsLocationOnGrid(int32_t X, int32_t Y, ISch_Document* SchDocument);

} // namespace atlasdesk
