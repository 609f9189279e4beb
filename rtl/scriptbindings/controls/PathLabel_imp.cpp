// PathLabel_imp: the path label as a class scripts name.
#include <utility>

#include "rtl/scriptbindings/controls/ControlBindings.h"
#include "rtl/scriptforms/XPReg.h"

namespace script_bindings {

void Register_PathLabel_imp() {
    static bool done = false;
    if (std::exchange(done, true)) return;
    RegisterScriptClasses({&TPathLabel_Class});
}

} // namespace script_bindings
