// XPSplitButton_imp: the split button's popup hooks, called as its own class overrides them.
#include <utility>

#include "rtl/controls/buttons/XPSplitButton.h"
#include "rtl/scriptbindings/controls/ControlBindings.h"
#include "rtl/scriptforms/XPReg.h"

namespace script_bindings {

void Register_XPSplitButton_imp() {
    const TBindingUnitStart unit("XPSplitButton_imp");
    if (!unit) return;
    BindControlMethod<TXPSplitButton>(
        &TXPSplitButton_Class, "AfterHidePopup", +[](TXPSplitButton* b) { b->CallAfterHidePopup(); });
    BindControlMethod<TXPSplitButton>(
        &TXPSplitButton_Class, "BeforeShowPopup", +[](TXPSplitButton* b) { b->CallBeforeShowPopup(); });
    RegisterScriptClasses({&_TWinControl_Class, &TXPSplitButton_Class});
}

} // namespace script_bindings
