// pcbtypes_wrapper_imp: the PCB types' name tables as routines.
#include <utility>

#include "rtl/pcb/RT_PCBTypes.h"
#include "rtl/scriptbindings/ScriptBindings.h"

namespace script_bindings {

namespace {

// The argument is a one-byte enumeration: its low eight bits are the ordinal.
QString cLayerStrings_W(int32_t layerID) {
    return ::cLayerStrings(layerID & 0xFF);
}
QString kDielectricTypeStrings_W(int32_t dielectricType) {
    return ::kDielectricTypeStrings(dielectricType & 0xFF);
}

} // namespace

void Register_pcbtypes_wrapper_imp() {
    const TBindingUnitStart unit("pcbtypes_wrapper_imp");
    if (!unit) return;
    ModuleBindingLists().Add(QStringLiteral("pcbtypes_wrapper_imp.Records"));
    BindRoutine("cLayerStrings", ScriptRoutine(&cLayerStrings_W));
    BindRoutine("kDielectricTypeStrings", ScriptRoutine(&kDielectricTypeStrings_W));
}

} // namespace script_bindings
