// XPTrack_imp: the themed track bar's change and tick calls.
#include <utility>

#include "rtl/controls/widgets/XPTrack.h"
#include "rtl/scriptbindings/controls/ControlBindings.h"
#include "rtl/scriptforms/XPReg.h"

namespace script_bindings {

// Lets scripts run the themed track bar's change handler, which does nothing when no handler is
// assigned, and pass an integer tick to the bar; if the unit guard tests false, nothing is bound.
void Register_XPTrack_imp() {
    const TBindingUnitStart unit("XPTrack_imp");
    if (!unit) return;
    BindControlMethod<TXPTrackBar>(
        &TXPTrackBar_Class, "DoChange", +[](TXPTrackBar* b) {
            if (b->OnChange) b->OnChange();
        });
    BindControlMethod<TXPTrackBar>(
        &TXPTrackBar_Class, "SetTick", +[](TXPTrackBar* b, int32_t v) { b->SetTick(v); });
    RegisterScriptClasses({&TXPTrackBar_Class});
}

} // namespace script_bindings
