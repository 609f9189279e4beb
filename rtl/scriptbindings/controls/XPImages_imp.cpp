// XPImages_imp: the compressed bitmap and the themed image list as classes scripts name.
#include <utility>

#include "rtl/scriptbindings/controls/ControlBindings.h"
#include "rtl/scriptforms/XPReg.h"

namespace script_bindings {

void Register_XPImages_imp() {
    static bool done = false;
    if (std::exchange(done, true)) return;
    RegisterScriptClasses({&TCompressedBitmap_Class, &TXPImageList_Class});
}

} // namespace script_bindings
