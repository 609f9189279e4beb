// The generator library of the board's fabrication outputs (PcbFabrication.OUT): Gerber and
// drill files plotted by KiCad's pcbnew module through the script beside this library.
#include <QFileInfo>

#include "editors/pcb/PcbFabricationGenerator.h"
#include "platform/Modules.h"

RACKMERE_EXPORT HRESULT GetOutputGenerator(IOutputGenerator** Result) {
    if (!Result) return E_POINTER;
    const QString library = GetModuleFileName(reinterpret_cast<const void*>(&GetOutputGenerator));
    IOutputGenerator* generator = new pcb_editor::TPcbFabricationGenerator(
        QFileInfo(library).absolutePath() + QStringLiteral("/pcbnew_fabrication.py"));
    generator->_AddRef();
    *Result = generator;
    return S_OK;
}

// Checked against the caller's type of the export.
static_assert(std::is_same_v<decltype(&GetOutputGenerator), TGetOutputGeneratorProc>);
