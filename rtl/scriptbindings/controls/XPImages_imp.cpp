// XPImages_imp: the compressed bitmap and the themed image list as classes scripts name.
#include <utility>

#include "rtl/scriptbindings/controls/ControlBindings.h"
#include "rtl/scriptforms/XPReg.h"

namespace script_bindings {

void Register_XPImages_imp() {
    const TBindingUnitStart unit("XPImages_imp");
    if (!unit) return;
    RegisterScriptClasses({&TCompressedBitmap_Class, &TXPImageList_Class});
}

} // namespace script_bindings
