/*
 * Picks the board by passing project and document path to OutputBoardPath.
 */
#include "editors/pcb/PcbFileGenerator.h"

#include "editors/pcb/PcbPrintGenerator.h"

namespace pcb_editor {

QString TPcbFileGenerator::BoardPath() const {
    return OutputBoardPath(FProject, FDocumentPath);
}

} // namespace pcb_editor
