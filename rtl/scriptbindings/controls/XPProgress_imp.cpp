// XPProgress_imp: the themed progress bar's steps and its parent colour switch.
#include <utility>

#include "rtl/controls/widgets/XPProgress.h"
#include "rtl/scriptbindings/controls/ControlBindings.h"
#include "rtl/scriptforms/XPReg.h"

namespace script_bindings {

void Register_XPProgress_imp() {
    const TBindingUnitStart unit("XPProgress_imp");
    if (!unit) return;
    BindControlMethod<TXPProgressBar>(
        &TXPProgressBar_Class, "StepIt", +[](TXPProgressBar* b) { b->StepIt(); });
    BindControlMethod<TXPProgressBar>(
        &TXPProgressBar_Class, "StepBy", +[](TXPProgressBar* b, int32_t delta) { b->StepBy(delta); });
    RegisterScriptClasses({&TXPProgressBar_Class});
    // The bar takes its parent's background when set.
    BindControlProperty<TXPProgressBar, bool>(
        &TXPProgressBar_Class, "ParentColor", "Boolean",
        +[](TXPProgressBar* b) { return !b->autoFillBackground(); },
        +[](TXPProgressBar* b, bool v) { b->setAutoFillBackground(!v); });
}

} // namespace script_bindings
