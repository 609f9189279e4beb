// Footprints for components a change order adds to a board, found by their library id
// ("<library>:<footprint>") where KiCad keeps them:
//   1. the footprint library table beside the board ("fp-lib-table" of its project), then the
//      user's table ("kicad/6.0/fp-lib-table" of the configuration folder): a library of the
//      name is a folder "<uri>" holding "<footprint>.kicad_mod"; "${VAR}" and "$(VAR)" in a
//      uri are the environment's, KIPRJMOD the board's folder and KICAD6_FOOTPRINT_DIR the
//      installed libraries' folder when the environment does not name one;
//   2. the installed libraries: "<KICAD6_FOOTPRINT_DIR>/<library>.pretty/<footprint>.kicad_mod";
//   3. a footprint of that library id on the board itself (one placed there before).
// A footprint name that would leave its library's folder ("..", "/") finds nothing.
#pragma once

#include <optional>

#include <QByteArray>
#include <QString>

#include "editors/pcb/PcbBoard.h"
#include "rtl/files/Rt_KicadLibraryTables.h"

namespace pcb_editor {

struct TFoundFootprint {
    // The footprint's s-expression ("(footprint ...)" or, in older libraries, "(module ...)").
    QByteArray Text;
    // The file it was read from, or the board's path for one copied from the board.
    QString Source;
};

// The footprint of the library id, or none.
std::optional<TFoundFootprint> FindFootprint(const TPcbBoard& Board, const QString& LibraryId);

} // namespace pcb_editor
