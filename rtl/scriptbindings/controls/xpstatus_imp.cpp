// xpstatus_imp: the themed status bar and its panels as classes scripts name.
#include <utility>

#include "rtl/controls/containers/XPStatus.h"
#include "rtl/scriptbindings/controls/ControlBindings.h"
#include "rtl/scriptforms/XPReg.h"

namespace script_bindings {

void Register_xpstatus_imp() {
    const TBindingUnitStart unit("xpstatus_imp");
    if (!unit) return;
    // The bar redraws every panel (the bar's object stands for its panels here).
    BindControlMethod<TXStatusBar>(
        &TXStatusBar_Class, "UpdatePanel", +[](TXStatusBar* b) { b->UpdatePanels(); });
    RegisterScriptClasses({&TXStatusBar_Class, &TXStatusPanel_Class, &TXStatusPanels_Class});
}

} // namespace script_bindings
