// Rt_VarnoxLibrary_imp: the library module's design-item manager for scripts, with its
// revisions, their parameters, device sheets and source relationships, and the libraries.
#include <utility>

#include "rtl/schematic/Rt_VarnoxLibrary.h"
#include "rtl/scriptbindings/ScriptBindings.h"

RACKMERE_IDL_BINDING_STEPS(Rt_VarnoxLibrary_imp)

namespace script_bindings {

void Register_Rt_VarnoxLibrary_imp() {
    const TBindingUnitStart unit("Rt_VarnoxLibrary_imp");
    if (!unit) return;
    ScriptTypes_Rt_VarnoxLibrary_imp();
    ModuleBindingLists().Add(QStringLiteral("Rt_VarnoxLibrary_imp.Records"));
    BindRoutine("VarnoxLibraryManager", ScriptRoutine(&::VarnoxLibraryManager));
    ScriptMethods_Rt_VarnoxLibrary_imp();
    ScriptProperties_Rt_VarnoxLibrary_imp();
}

} // namespace script_bindings
