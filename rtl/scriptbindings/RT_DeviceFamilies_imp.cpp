// RT_DeviceFamilies_imp: a device family's keyed values and the manager that lists the
// families, for scripts. The unit keeps no lists.
#include <utility>

#include "rtl/scriptbindings/ScriptBindings.h"

RACKMERE_IDL_BINDING_STEPS(RT_DeviceFamilies_imp)

namespace script_bindings {

void Register_RT_DeviceFamilies_imp() {
    const TBindingUnitStart unit("RT_DeviceFamilies_imp");
    if (!unit) return;
    ScriptTypes_RT_DeviceFamilies_imp();
    ScriptMethods_RT_DeviceFamilies_imp();
    ScriptProperties_RT_DeviceFamilies_imp();
}

} // namespace script_bindings
