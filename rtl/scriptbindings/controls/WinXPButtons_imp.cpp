// WinXPButtons_imp: the themed push, bit and check buttons: their protected painting and
// state methods, the theme images and their routines, and the button styles.
#include <utility>

#include <QAbstractButton>
#include <QImage>

#include "rtl/controls/buttons/WinXPButtons.h"
#include "rtl/controls/base/XPThemeImages.h"
#include "rtl/scriptbindings/controls/ControlBindings.h"
#include "rtl/scriptbindings/controls/ScriptBitmap.h"
#include "rtl/scriptbindings/controls/ScriptCanvas.h"
#include "rtl/scriptbindings/ScriptBindings.h"
#include "rtl/scriptforms/XPReg.h"

namespace script_bindings {

namespace {

// Loads the themed buttons' images; the edit unit's routine of the same name is this one.
void LoadThemeImages_W() {
    GetPushButtonAlphaImage();
    GetCheckBoxAlphaImage();
    GetRadioButtonAlphaImage();
}

// The images of the button kinds, each a new TAlphaImage of its own.
TScriptValue GetPushButtonAlphaImage_W() {
    return BitmapToVariant(GetPushButtonAlphaImage(), &TAlphaImage_Class);
}
TScriptValue GetCheckBoxAlphaImage_W() {
    return BitmapToVariant(GetCheckBoxAlphaImage(), &TAlphaImage_Class);
}
TScriptValue GetRadioButtonAlphaImage_W() {
    return BitmapToVariant(GetRadioButtonAlphaImage(), &TAlphaImage_Class);
}

// A button pressed through ButtonMouseDown is held until ButtonMouseUp; meanwhile it looks
// pressed only while the mouse is over it, as under a real mouse.
const char* const cHeldProperty = "ScriptButtonHeld";

// Themed button elements: the push button's normal, hot, pressed, disabled and defaulted
// faces from 2, the radio button's from 7 and the check box's from 15, four faces (normal,
// hot, pressed, disabled) for each of their values.
constexpr int32_t cPushButtonNormal = 2, cRadioButtonBase = 7, cCheckBoxBase = 15;
// The classic frame-control flags of a check box or radio button.
constexpr int32_t cFrameRadio = 0x0004, cFrameInactive = 0x0100, cFramePushed = 0x0200,
                  cFrameChecked = 0x0400, cFrameAdjustRect = 0x2000;

// The face offset of a state: 3 disabled, 2 pressed, 1 hot, 0 normal.
int32_t FaceOffset(bool enabled, bool down, bool hot) {
    return !enabled ? 3 : down ? 2 : hot ? 1 : 0;
}

// Runs f on the check box or the radio button behind the control, with whether it is the
// radio button; another control is refused.
template <class F> auto OnCheckControl(QAbstractButton* b, F f) {
    if (auto* box = dynamic_cast<TXPCheckBox*>(b)) return f(*box, false);
    if (auto* radio = dynamic_cast<TXPRadioButton*>(b)) return f(*radio, true);
    throw EScriptError(QStringLiteral("The method needs a check box or a radio button"));
}

void BindPaintingAndStates() {
    // The push button's content moves one pixel while it is held.
    BindControlMethod<TWinXPCustomButton>(
        &TWinXPCustomButton_Class, "GetShiftContentIfPressed", +[](TWinXPCustomButton*) { return true; });
    BindControlMethod<TWinXPCustomButton>(
        &TWinXPCustomButton_Class, "ReDrawCaption",
        +[](TWinXPCustomButton* b, TScriptValue rect, TColor color) {
            PaintInRect(b, rect, [&](QPainter& p, const QRect& r) { b->CallReDrawCaption(p, r, color); });
        });
    // The glyph button's own step draws its glyph as well.
    BindControlMethod<TWinXPCustomButton>(
        &TWinXPCustomButton_Class, "ReDrawInside",
        +[](TWinXPCustomButton* b, TScriptValue rect, TColor color) {
            PaintInRect(b, rect, [&](QPainter& p, const QRect& r) { b->CallReDrawInside(p, r, color); });
        });
    BindControlMethod<QAbstractButton>(
        &TWinXPCustomButtonControl_Class, "GetControlState",
        +[](QAbstractButton* b, bool enabled, bool down, bool hot) -> int32_t {
            if (auto* push = dynamic_cast<TWinXPCustomButton*>(b)) {
                if (enabled && !down && !hot && push->IsActive()) return cPushButtonNormal + 4;
                return cPushButtonNormal + FaceOffset(enabled, down, hot);
            }
            return OnCheckControl(b, [&](auto& c, bool radio) {
                return (radio ? cRadioButtonBase : cCheckBoxBase) + 4 * c.ValueIndex() +
                       FaceOffset(enabled, down, hot);
            });
        });
    BindControlMethod<QAbstractButton>(
        &TXPCheckControl_Class, "ReDrawCaption", +[](QAbstractButton* b, TColor, TColor fontColor) {
            // The caption is drawn over what lies behind it: the back colour is the control's.
            OnCheckControl(b, [&](auto& c, bool) {
                PaintOnCanvas(&c, [&](QPainter& p) { c.ReDrawCaption(p, fontColor); });
                return 0;
            });
        });
    BindControlMethod<QAbstractButton>(
        &TXPCheckControl_Class, "GetPartId", +[](QAbstractButton* b) {
            return OnCheckControl(b, [](auto&, bool radio) { return radio ? 2 : 3; });
        });
    BindControlMethod<QAbstractButton>(
        &TXPCheckControl_Class, "GetStateBase", +[](QAbstractButton* b) {
            return OnCheckControl(b,
                                  [](auto&, bool radio) { return radio ? cRadioButtonBase : cCheckBoxBase; });
        });
    BindControlMethod<QAbstractButton>(
        &TXPCheckControl_Class, "GetAlphaImage", +[](QAbstractButton* b) {
            return OnCheckControl(b, [](auto&, bool radio) {
                return radio ? GetRadioButtonAlphaImage_W() : GetCheckBoxAlphaImage_W();
            });
        });
    BindControlMethod<QAbstractButton>(
        &TXPCheckControl_Class, "GetFrameCtrlStateFlags", +[](QAbstractButton* b) {
            return OnCheckControl(b, [](auto& c, bool radio) {
                const int32_t value = c.ValueIndex();
                int32_t flags = (radio ? cFrameRadio : 0) | cFrameAdjustRect;
                // A grayed check box looks inactive too.
                if (!c.isEnabled() || value == 2) flags |= cFrameInactive;
                if (c.isDown()) flags |= cFramePushed;
                if (radio ? value == 1 : value != 0) flags |= cFrameChecked;
                return flags;
            });
        });
}

} // namespace

void Register_WinXPButtons_imp() {
    const TBindingUnitStart unit("WinXPButtons_imp");
    if (!unit) return;
    TBindingUnitLists& lists = ModuleBindingLists();
    RegisterScriptBitmap();
    TBindingList& routines = lists.Add(QStringLiteral("WinXPButtons_imp.Routines"));
    routines.push_back(BindRoutine("LoadThemeImages", ScriptRoutine(&LoadThemeImages_W)));
    routines.push_back(BindRoutine("GetPushButtonAlphaImage", ScriptRoutine(&GetPushButtonAlphaImage_W)));
    routines.push_back(BindRoutine("GetCheckBoxAlphaImage", ScriptRoutine(&GetCheckBoxAlphaImage_W)));
    routines.push_back(BindRoutine("GetRadioButtonAlphaImage", ScriptRoutine(&GetRadioButtonAlphaImage_W)));

    BindControlMethod<QAbstractButton>(
        &TWinXPCustomButtonControl_Class, "CompulsoryClick", +[](QAbstractButton* b) { b->click(); });
    BindControlMethod<QAbstractButton>(
        &TWinXPCustomButtonControl_Class, "ButtonMouseDown",
        +[](QAbstractButton* b, int32_t, int32_t) {
            b->setProperty(cHeldProperty, true);
            b->setDown(true);
        });
    BindControlMethod<QAbstractButton>(
        &TWinXPCustomButtonControl_Class, "ButtonMouseMove", +[](QAbstractButton* b, int32_t x, int32_t y) {
            if (b->property(cHeldProperty).toBool()) b->setDown(b->rect().contains(x, y));
        });
    BindControlMethod<QAbstractButton>(
        &TWinXPCustomButtonControl_Class, "ButtonMouseUp", +[](QAbstractButton* b, int32_t, int32_t) {
            b->setProperty(cHeldProperty, false);
            b->setDown(false);
        });
    BindControlMethod<QAbstractButton>(
        &TXPCheckControl_Class, "GetChecked", +[](QAbstractButton* b) { return b->isChecked(); });
    BindControlMethod<QAbstractButton>(
        &TXPCheckControl_Class, "SetChecked", +[](QAbstractButton* b, bool v) { b->setChecked(v); });
    // The button's own step to its next state: a check box that allows grayed passes it.
    BindControlMethod<QAbstractButton>(
        &TXPCheckControl_Class, "Toggle", +[](QAbstractButton* b) { b->toggle(); });
    BindPaintingAndStates();
    // The glyph a form file stores as Glyph.Data; a new one makes the kind custom.
    PublishControlGlyph<TXPBitBtn>(&TXPCustomBitBtn_Class);

    RegisterScriptClasses({&TWinXPButton_Class, &TWinXPCustomButton_Class, &TWinXPCustomButtonControl_Class,
                           &TXPBitBtn_Class, &TXPCheckBox_Class, &TXPCheckControl_Class,
                           &TXPCustomBitBtn_Class, &TXPRadioButton_Class});
    BindEnumConstants(lists.Add(QStringLiteral("WinXPButtons_imp.Constants")), {"xpbsOffice", "xpbsWindows"});
}

} // namespace script_bindings
