// XPPanels_imp: the extended panel: its drawing mode and outline, its kinds, gradient
// styles and border size.
#include <utility>

#include "rtl/controls/containers/XPPanels.h"
#include "rtl/scriptbindings/controls/ControlBindings.h"
#include "rtl/scriptbindings/controls/ScriptCanvas.h"
#include "rtl/scriptbindings/ScriptBindings.h"
#include "rtl/scriptbindings/ScriptHandles.h"
#include "rtl/scriptforms/XPReg.h"

namespace script_bindings {

void Register_XPPanels_imp() {
    const TBindingUnitStart unit("XPPanels_imp");
    if (!unit) return;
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
    BindControlMethod<TXPExtPanel>(
        &TXPCustomExtPanel_Class, "UseRegion", +[](TXPExtPanel* p) { return p->UseRegion(); });
    // The outline is the panel's own, applied as its mask and living with it: scripts get
    // it as the panel's handle in this module's table, 0 for an empty outline.
    BindControlMethod<TXPExtPanel>(
        &TXPCustomExtPanel_Class, "DoCreateRegion", +[](TXPExtPanel* p) -> uint32_t {
            if (p->DoCreateRegion().isEmpty()) return 0;
            return static_cast<uint32_t>(TScriptHandles::Module().Handle(reinterpret_cast<uintptr_t>(p)));
        });
    BindControlMethod<TXPExtPanel>(
        &TXPCustomExtPanel_Class, "BeginUpdate", +[](TXPExtPanel* p) { p->BeginUpdate(); });
    BindControlMethod<TXPExtPanel>(
        &TXPCustomExtPanel_Class, "EndUpdate", +[](TXPExtPanel* p) { p->EndUpdate(); });
    RegisterScriptClasses({&TXPCustomExtPanel_Class, &TXPExtPanel_Class});
    TBindingList& constants = lists.Add(QStringLiteral("XPPanels_imp.Constants"));
    BindEnumConstants(constants, {"epkBackground", "epkBitmap", "epkGradient", "epkSimple", "epkMSMoney",
                                  "epkWavy", "epkGradientWithBitmap", "epkVerticalWavy"});
    BindEnumConstants(constants, {"gsLeftToRight", "gsTopToBottom", "gsTopShadow"});
    BindEnumConstants(constants, {"xdmFull", "xdmBackground"});
    BindConstant(constants, "CBkgndPanelBorderSize", 3);
}

} // namespace script_bindings
