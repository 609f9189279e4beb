// XPPanels_imp: the extended panel: its drawing mode, its kinds, gradient styles and
// border size.
#include <utility>

#include "rtl/controls/XPPanels.h"
#include "rtl/scriptbindings/controls/ControlBindings.h"
#include "rtl/scriptbindings/controls/ScriptCanvas.h"
#include "rtl/scriptbindings/ScriptBindings.h"
#include "rtl/scriptforms/XPReg.h"

namespace script_bindings {

void Register_XPPanels_imp() {
    static bool done = false;
    if (std::exchange(done, true)) return;
    BindCanvasProperty(&TXPCustomExtPanel_Class);
    TBindingUnitLists& lists = ModuleBindingLists();
    // The mode set as the Integer of its bits; the panel's own class answers it.
    BindControlMethod<TXPExtPanel>(
        &TXPCustomExtPanel_Class, "GetDrawingMode", +[](TXPExtPanel* p) {
            int32_t bits = 0;
            const TSet<TXPDrawingMode> mode = p->GetDrawingMode();
            for (TXPDrawingMode m : {xdmFull, xdmBackground})
                if (mode.Contains(m)) bits |= 1 << m;
            return bits;
        });
    RegisterScriptClasses({&TXPCustomExtPanel_Class, &TXPExtPanel_Class});
    TBindingList& constants = lists.Add(QStringLiteral("XPPanels_imp.Constants"));
    BindEnumConstants(constants, {"epkBackground", "epkBitmap", "epkGradient", "epkSimple", "epkMSMoney",
                                  "epkWavy", "epkGradientWithBitmap", "epkVerticalWavy"});
    BindEnumConstants(constants, {"gsLeftToRight", "gsTopToBottom", "gsTopShadow"});
    BindEnumConstants(constants, {"xdmFull", "xdmBackground"});
    BindConstant(constants, "CBkgndPanelBorderSize", 3);
}

} // namespace script_bindings
