// InstrumentSliders_imp: the instrument sliders, track bars and knobs: their value and
// range setters (a knob's own override runs), the position under the mouse, the tool-tip
// rectangle as a new record object, the hint and scale label texts, the knob styles, and
// the knob's and track bar's constructors.
// The drawing steps draw on the TCanvas a script passes (a control's or a bitmap's).
#include <utility>

#include "rtl/controls/instruments/InstrumentSliders.h"
#include "rtl/scriptbindings/controls/ControlBindings.h"
#include "rtl/scriptbindings/controls/ScriptCanvas.h"
#include "rtl/scriptbindings/ScriptBindings.h"
#include "rtl/scriptforms/XPReg.h"

namespace script_bindings {

namespace {

const TMetaClass TRect_Wrapper_Class("__TRect__Wrapper", nullptr);

TInstrumentSize CheckedSize(int32_t value) {
    if (value < isSmall || value > isLarge)
        throw EScriptError(QStringLiteral("Invalid instrument size %1").arg(value));
    return static_cast<TInstrumentSize>(value);
}

TInstrumentSide CheckedSide(int32_t value) {
    if (value < isdLeftOrTop || value > isdRightOrBottom)
        throw EScriptError(QStringLiteral("Invalid instrument side %1").arg(value));
    return static_cast<TInstrumentSide>(value);
}

// The widget's own drawing objects have no script face: scripts pass 0 for them.
void CheckNoPointer(int64_t value, const char* name) {
    if (value != 0) throw EScriptError(QStringLiteral("%1 must be 0: the slider draws with its own").arg(QLatin1String(name)));
}

void BindDrawingSteps(TClass slider) {
    using TSlider = TCustomInstrumentSlider;
    BindControlMethod<TSlider>(
        slider, "DrawSlot", +[](TSlider* s, TScriptValue canvas, int32_t x, int32_t y) {
            PaintOnScriptCanvas(canvas, [&](QPainter& p) { s->CallDrawSlot(p, x, y); });
        });
    BindControlMethod<TSlider>(
        slider, "DrawHandle", +[](TSlider* s, TScriptValue canvas, int32_t x, int32_t y) {
            PaintOnScriptCanvas(canvas, [&](QPainter& p) { s->CallDrawHandle(p, x, y); });
        });
    // Scripts hold no tick objects: nil stands for the slider's large ticks.
    BindControlMethod<TSlider>(
        slider, "DrawTick",
        +[](TSlider* s, TScriptValue canvas, int32_t x, int32_t y, TScriptValue ticks, double value,
            int64_t graphics, int64_t pen) {
            const TScriptValue& t = ticks.Deref();
            if (!t.IsNull() && !t.IsEmpty() && !(t.Kind() == TScriptValue::vkInteger && t.AsInteger() == 0))
                throw EScriptError(QStringLiteral("The ticks must be nil: the slider's large ticks are drawn"));
            CheckNoPointer(graphics, "AGraphics");
            CheckNoPointer(pen, "APen");
            PaintOnScriptCanvas(canvas, [&](QPainter& p) { s->CallDrawTick(p, x, y, value, s->LargeTicks()); });
        });
    BindControlMethod<TSlider>(
        slider, "DrawNumber",
        +[](TSlider* s, TScriptValue canvas, int32_t x, int32_t y, double value, QString text) {
            PaintOnScriptCanvas(canvas, [&](QPainter& p) { s->CallDrawNumber(p, x, y, value, text); });
        });
}

} // namespace

void Register_InstrumentSliders_imp() {
    const TBindingUnitStart unit("InstrumentSliders_imp");
    if (!unit) return;
    TBindingUnitLists& lists = ModuleBindingLists();
    BindRectFields(&TRect_Wrapper_Class);
    using TSlider = TCustomInstrumentSlider;
    const TClass slider = &TCustomInstrumentSlider_Class;
    BindControlMethod<TSlider>(
        slider, "SetHandleSize", +[](TSlider* s, int32_t v) { s->SetHandleSize(CheckedSize(v)); });
    BindControlMethod<TSlider>(
        slider, "SetMinValue", +[](TSlider* s, double v) { s->SetMinValue(v); });
    BindControlMethod<TSlider>(
        slider, "SetMaxValue", +[](TSlider* s, double v) { s->SetMaxValue(v); });
    BindDrawingSteps(slider);
    BindControlMethod<TSlider>(
        slider, "GetPositionFromMouse",
        +[](TSlider* s, int32_t x, int32_t y) { return s->GetPositionFromMouse(x, y); });
    BindControlMethod<TSlider>(
        slider, "GetToolTipReferenceRect",
        +[](TSlider* s) { return RectToVariant(&TRect_Wrapper_Class, s->GetToolTipReferenceRect()); });
    BindControlMethod<TSlider>(
        slider, "DoGetHintText", +[](TSlider* s, double v, QString& text) { s->CallDoGetHintText(v, text); });
    BindControlMethod<TSlider>(
        slider, "DoGetScaleLabel", +[](TSlider* s, double v, int32_t side, QString& text) {
            s->CallDoGetScaleLabel(v, CheckedSide(side), text);
        });
    BindControlMethod<TSlider>(
        slider, "Changed", +[](TSlider* s) { s->CallChanged(); });
    RegisterScriptClasses({&TCustomInstrumentKnob_Class, slider, &TCustomInstrumentTrackBar_Class,
                           &TInstrumentKnob_Class, &TInstrumentTrackBar_Class});
    // A script makes knobs and track bars of its own on a form (Create(AOwner)).
    BindControlConstructor(&TInstrumentKnob_Class);
    BindControlConstructor(&TInstrumentTrackBar_Class);
    TBindingList& constants = lists.Add(QStringLiteral("InstrumentSliders_imp.Constants"));
    BindEnumConstants(constants, {"ikcBlack", "ikcBlue", "ikcGreen", "ikcRed", "ikcYellow"});
    BindEnumConstants(constants, {"iksStandard", "iksX50B", "iksX80A", "iksX80B"});
}

} // namespace script_bindings
