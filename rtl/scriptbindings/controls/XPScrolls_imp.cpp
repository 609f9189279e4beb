// XPScrolls_imp: the themed scroll bar's range and scroll calls, its paint directions and
// elements, and the repeat timing of its buttons.
#include <utility>

#include "rtl/controls/widgets/XPScrolls.h"
#include "rtl/scriptbindings/controls/ControlBindings.h"
#include "rtl/scriptbindings/controls/ScriptCanvas.h"
#include "rtl/scriptbindings/ScriptBindings.h"
#include "rtl/scriptforms/XPReg.h"

namespace script_bindings {

void Register_XPScrolls_imp() {
    const TBindingUnitStart unit("XPScrolls_imp");
    if (!unit) return;
    TBindingUnitLists& lists = ModuleBindingLists();
    BindControlMethod<TXPScrollBar>(
        &TCustomXPScrollBar_Class, "Change", +[](TXPScrollBar* b) {
            if (b->OnChange) b->OnChange();
        });
    BindControlMethod<TXPScrollBar>(
        &TCustomXPScrollBar_Class, "Scroll", +[](TXPScrollBar* b, int32_t code) {
            if (code < scLineUp || code > scEndScroll)
                throw EScriptError(QStringLiteral("Invalid scroll code %1").arg(code));
            b->Scroll(static_cast<TScrollCode>(code));
        });
    BindControlMethod<TXPScrollBar>(
        &TCustomXPScrollBar_Class, "IgnoreThemePainting",
        +[](TXPScrollBar* b) { return b->CallIsCustomDrawn(); });
    // The painting steps draw on the bar's canvas of the call; nil draws nothing.
    BindControlMethod<TXPScrollBar>(
        &TCustomXPScrollBar_Class, "DrawShaft", +[](TXPScrollBar* b, TScriptValue rect, int32_t state) {
            PaintInRect(b, rect, [&](QPainter& p, const QRect& r) { b->CallDrawTrack(p, r, state); });
        });
    BindControlMethod<TXPScrollBar>(
        &TCustomXPScrollBar_Class, "DrawArrowBtn",
        +[](TXPScrollBar* b, TScriptValue rect, int32_t state, int32_t offset, bool up) {
            PaintInRect(b, rect, [&](QPainter& p, const QRect& r) {
                b->CallDrawArrowButton(p, r, state, up, offset);
            });
        });
    BindControlMethod<TXPScrollBar>(
        &TCustomXPScrollBar_Class, "DrawThumb", +[](TXPScrollBar* b, TScriptValue rect, int32_t state) {
            PaintInRect(b, rect, [&](QPainter& p, const QRect& r) { b->CallDrawThumb(p, r, state); });
        });
    BindControlMethod<TXPScrollBar>(
        &TCustomXPScrollBar_Class, "SetParams",
        +[](TXPScrollBar* b, int32_t position, int32_t min, int32_t max) {
            b->SetParams(position, min, max);
        });
    RegisterScriptClasses({&TCustomXPScrollBar_Class, &TXPScrollBar_Class});
    TBindingList& constants = lists.Add(QStringLiteral("XPScrolls_imp.Constants"));
    BindEnumConstants(constants, {"pdUp", "pdRight", "pdDown", "pdLeft"});
    BindEnumConstants(constants, {"pseNone", "pseStartButton", "pseBeforeThumb", "pseThumb", "pseAfterThumb",
                                  "pseEndButton"});
    BindConstant(constants, "GripperSize", 20);
    BindConstant(constants, "SBButtonStartInterval", 200);
    BindConstant(constants, "SBButtonRepeatInterval", 30);
}

} // namespace script_bindings
