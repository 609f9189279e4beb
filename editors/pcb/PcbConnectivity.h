// A net's connectivity on the board: its pads, tracks, arcs, vias and zone fills joined where
// they touch on a copper layer they share.
#pragma once

#include <vector>

#include "editors/pcb/PcbBoard.h"

namespace pcb_editor {

// The net's copper in pieces that touch nothing of another piece, the largest first (each in
// the board's order: pads, tracks, arcs, vias, zones).
std::vector<std::vector<TPcbObject*>> NetPieces(const TPcbBoard& ABoard, const TPcbObject& ANet);

} // namespace pcb_editor
