// The generator library of the board's assembly outputs (PcbPlacement.OUT): the pick-and-place
// file of a KiCad board, read by the PCB editor's reader.
#include "editors/pcb/PcbPlacementGenerator.h"
#include "platform/Modules.h"

RACKMERE_EXPORT HRESULT GetOutputGenerator(IOutputGenerator** Result) {
    if (!Result) return E_POINTER;
    IOutputGenerator* generator = new pcb_editor::TPcbPlacementGenerator;
    generator->_AddRef();
    *Result = generator;
    return S_OK;
}

// Checked against the caller's type of the export.
static_assert(std::is_same_v<decltype(&GetOutputGenerator), TGetOutputGeneratorProc>);
