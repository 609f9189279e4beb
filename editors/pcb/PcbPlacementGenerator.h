// The board's pick-and-place file: one line per component of a KiCad board (designator,
// comment, footprint, centre, rotation, side), written as comma-separated values for the
// assembly house's placement machines. The generator behind the output "Pick and Place" of
// the module PcbPlacement.so (PcbPlacement.OUT).
#pragma once

#include <QByteArray>

#include "editors/pcb/PcbFileGenerator.h"

namespace pcb_editor {

class TPcbBoard;

// The file's text for the board: a header line, then one line per component sorted by
// designator (none for those KiCad keeps out of position files); positions in millimetres from the board's placement origin, Y up.
QByteArray PlacementFileText(const TPcbBoard& ABoard);

class TPcbPlacementGenerator : public TPcbFileGenerator {
public:
    // Writes the file; false (with the reason shown) when the project has no board that
    // reads, or the file cannot be written.
    WordBool RunGenerator() override;
    QString GetName() override { return QStringLiteral("Pick and Place"); }
};

} // namespace pcb_editor
