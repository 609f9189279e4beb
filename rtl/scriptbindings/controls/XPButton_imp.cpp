// XPButton_imp: the flat themed buttons, the caption panel and the scroll box: their
// states, hover event, scroll methods and caption positions.
#include <utility>

#include "rtl/controls/buttons/XPButton.h"
#include "rtl/scriptbindings/controls/ControlBindings.h"
#include "rtl/scriptbindings/controls/ScriptBitmap.h"
#include "rtl/scriptbindings/controls/ScriptCanvas.h"
#include "rtl/scriptbindings/ScriptBindings.h"
#include "rtl/scriptforms/XPReg.h"

namespace script_bindings {

namespace {

TXPFlatButtonState CheckedButtonState(int32_t value) {
    if (value < xbsNormal || value > xbsMenuDropped)
        throw EScriptError(QStringLiteral("Invalid button state %1").arg(value));
    return static_cast<TXPFlatButtonState>(value);
}

void SetFrameButtonColors_W(const TScriptValue& button) {
    TComponentAdapter* adapter = VariantToComponent(button.Deref());
    TXPButton* b = adapter ? adapter->ObjectAs<TXPButton>() : nullptr;
    if (!b) throw EScriptError(QStringLiteral("SetFrameButtonColors needs a button"));
    ::SetFrameButtonColors(*b);
}

} // namespace

void Register_XPButton_imp() {
    const TBindingUnitStart unit("XPButton_imp");
    if (!unit) return;
    TBindingUnitLists& lists = ModuleBindingLists();
    BindRoutine("SetFrameButtonColors", ScriptRoutine(&SetFrameButtonColors_W));
    BindControlMethod<TXPPanel>(
        &TXPPanel_Class, "IsPointOnCaptionText",
        +[](TXPPanel* p, int32_t x, int32_t y) { return p->IsPointOnCaptionText(x, y); });
    BindControlMethod<TXPButton>(
        &TXPCustomButton_Class, "DoMouseHover", +[](TXPButton* b, int32_t state) {
            if (state != msEntered && state != msLeaved)
                throw EScriptError(QStringLiteral("Invalid mouse state %1").arg(state));
            b->DoMouseHover(static_cast<TMouseState>(state));
        });
    // The contents inside the frame, drawn on the button's canvas; nil draws nothing.
    BindControlMethod<TXPButton>(
        &TXPCustomButton_Class, "InternalPaint", +[](TXPButton* b, TScriptValue rect) {
            PaintInRect(b, rect, [&](QPainter& p, const QRect& r) { b->CallInternalPaint(p, r); });
        });
    // The colours from the system's button face, as a button of a product form takes them.
    BindControlMethod<TXPButton>(
        &TXPCustomButton_Class, "ApplySystemColors", +[](TXPButton* b) { b->ApplySystemColors(); });
    // The flat buttons draw nothing before their frame: the hook only checks its rectangle.
    BindControlMethod<TXPButton>(
        &TXPCustomButton_Class, "Prepaint", +[](TXPButton*, TScriptValue rect) { VariantToRect(rect); });
    BindControlMethod<TXPScrollBox>(
        &TXPScrollBox_Class, "DoScroll", +[](TXPScrollBox* b) { b->DoScroll(); });
    BindControlMethod<TXPScrollBox>(
        &TXPScrollBox_Class, "Reset", +[](TXPScrollBox* b) { b->Reset(); });
    BindControlMethod<TXPScrollBox>(
        &TXPScrollBox_Class, "UpdateScrollButtons", +[](TXPScrollBox* b) { b->UpdateScrollButtons(); });

    RegisterEventType(QStringLiteral("TXPMouseHoverEvent"),
                      TScriptSignature{{TParamDesc{QStringLiteral("TObject"), 4, false, false},
                                        TParamDesc{QStringLiteral("TMouseState"), 1, false, false}},
                                       {},
                                       mkMethod,
                                       {}});
    // Scripts make these at run time as well as from form files.
    for (TClass cls : {&TXPButtonEx_Class, &TXPScrollBox_Class, &TXPPanel_Class})
        BindControlConstructor(cls);
    RegisterScriptClasses({&TXPButton_Class, &TXPButtonEx_Class, &TXPCustomButton_Class,
                           &TXPCustomGraphicButton_Class, &TXPGraphicButton_Class, &TXPPanel_Class,
                           &TXPScrollBox_Class, &TXPScrollDownButton_Class, &TXPScrollUpButton_Class});

    TBindingList& constants = lists.Add(QStringLiteral("XPButton_imp.Constants"));
    BindEnumConstants(constants, {"xbsNone", "xbsHot", "xbsPressed", "xbsMenuDropped"});
    BindEnumConstants(constants, {"msEntered", "msLeaved"});
    BindEnumConstants(constants, {"cpTop", "cpLeft", "cpRight", "cpBottom"});

    // The state bitmaps, as a form file stores them (Bitmap.Data) and a script reads or
    // replaces them: a write copies the script's bitmap, nil empties it.
    for (auto [name, field] :
         {std::pair{"Bitmap", &TXPButton::Bitmap}, std::pair{"DownBitmap", &TXPButton::DownBitmap},
          std::pair{"HotBitmap", &TXPButton::HotBitmap},
          std::pair{"PressedBitmap", &TXPButton::PressedBitmap},
          std::pair{"DarkBitmap", &TXPButton::DarkBitmap},
          std::pair{"LightBitmap", &TXPButton::LightBitmap}}) {
        QImage TXPButton::*member = field;
        PublishControlBitmap(
            &TXPButton_Class, name,
            [member](QObject* o) {
                auto* b = dynamic_cast<TXPButton*>(o);
                return b ? b->*member : QImage();
            },
            [member](QObject* o, const QImage& image) {
                if (auto* b = dynamic_cast<TXPButton*>(o)) {
                    b->*member = image;
                    b->update();
                }
            });
    }
    // The window-less button shows its glyph when it has no caption.
    PublishControlGlyph<TXPGraphicButton>(&TXPGraphicButton_Class);
    BindControlProperty<TXPGraphicButton, bool>(
        &TXPGraphicButton_Class, "ShiftOnPress", "Boolean", +[](TXPGraphicButton* b) { return b->ShiftOnPress(); },
        +[](TXPGraphicButton* b, bool v) { b->SetShiftOnPress(v); });
    BindControlProperty<TXPButton, bool>(
        &TXPCustomButton_Class, "MenuDropped", "Boolean", +[](TXPButton* b) { return b->MenuDropped(); },
        +[](TXPButton* b, bool v) { b->SetMenuDropped(v); });
    BindControlProperty<TXPButton, int32_t>(
        &TXPCustomButton_Class, "State", "TXPButtonState", +[](TXPButton* b) { return int32_t{b->State()}; },
        +[](TXPButton* b, int32_t v) { b->SetState(CheckedButtonState(v)); });
    BindControlProperty<TXPScrollBox, bool>(
        &TXPScrollBox_Class, "EnableScrollButtons", "Boolean",
        +[](TXPScrollBox* b) { return b->EnableScrollButtons(); },
        +[](TXPScrollBox* b, bool v) { b->SetEnableScrollButtons(v); });
    BindControlProperty<TXPScrollBox, int32_t>(
        &TXPScrollBox_Class, "Position", "Integer", +[](TXPScrollBox* b) { return b->Position(); },
        +[](TXPScrollBox* b, int32_t v) { b->SetPosition(v); });
}

} // namespace script_bindings
