// PathLabel_imp: the path label as a class scripts name.
#include <utility>

#include "rtl/scriptbindings/controls/ControlBindings.h"
#include "rtl/scriptforms/XPReg.h"

namespace script_bindings {

void Register_PathLabel_imp() {
    const TBindingUnitStart unit("PathLabel_imp");
    if (!unit) return;
    RegisterScriptClasses({&TPathLabel_Class});
}

} // namespace script_bindings
