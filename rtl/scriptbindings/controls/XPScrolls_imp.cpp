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
    // Scroll(Code) takes the step the code names, as the bar's buttons do. Scroll(Code, Pos)
    // is the bar's own step with the position chosen already: OnScroll may change it, the bar
    // takes it (within its range), and Pos holds what the bar took.
    TScriptSignature scroll = ScriptVariadic([](TScriptable* self, TClass, TScriptArgs args) {
        if (args.empty() || args.size() > 2)
            throw EScriptError(QStringLiteral("Scroll takes 1 to 2 arguments, %1 given").arg(args.size()));
        TXPScrollBar* b = ControlOf<TXPScrollBar>(self);
        // Arguments come last first.
        const int32_t code = TScriptType<int32_t>::FromValue(args[args.size() - 1]);
        if (code < scLineUp || code > scEndScroll)
            throw EScriptError(QStringLiteral("Invalid scroll code %1").arg(code));
        if (args.size() == 1) {
            b->Scroll(static_cast<TScrollCode>(code));
            return TScriptValue();
        }
        int position = TScriptType<int32_t>::FromValue(args[0]);
        if (b->OnScroll) b->OnScroll(static_cast<TScrollCode>(code), position);
        b->SetPosition(position);
        if (const std::shared_ptr<TScriptValue> target = args[0].RefTarget())
            *target = TScriptValue(int64_t{b->Position()});
        return TScriptValue();
    });
    RegisterMethodAs(&TCustomXPScrollBar_Class, QStringLiteral("Scroll"), std::move(scroll));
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
