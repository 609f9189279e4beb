// WinXPButtons_imp: the themed push, bit and check buttons: their protected painting and
// state methods, the theme images routine and the button styles.
#include <utility>

#include <QAbstractButton>
#include <QImage>

#include "rtl/controls/WinXPButtons.h"
#include "rtl/controls/XPThemeImages.h"
#include "rtl/scriptbindings/controls/ControlBindings.h"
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

} // namespace

void Register_WinXPButtons_imp() {
    static bool done = false;
    if (std::exchange(done, true)) return;
    TBindingUnitLists& lists = ModuleBindingLists();
    lists.Add(QStringLiteral("WinXPButtons_imp.Routines"))
        .push_back(BindRoutine("LoadThemeImages", ScriptRoutine(&LoadThemeImages_W)));

    BindControlMethod<QAbstractButton>(
        &TWinXPCustomButtonControl_Class, "CompulsoryClick", +[](QAbstractButton* b) { b->click(); });
    BindControlMethod<QAbstractButton>(
        &TWinXPCustomButtonControl_Class, "ButtonMouseDown",
        +[](QAbstractButton* b, int32_t, int32_t) { b->setDown(true); });
    BindControlMethod<QAbstractButton>(
        &TWinXPCustomButtonControl_Class, "ButtonMouseUp",
        +[](QAbstractButton* b, int32_t, int32_t) { b->setDown(false); });
    BindControlMethod<QAbstractButton>(
        &TXPCheckControl_Class, "GetChecked", +[](QAbstractButton* b) { return b->isChecked(); });
    BindControlMethod<QAbstractButton>(
        &TXPCheckControl_Class, "SetChecked", +[](QAbstractButton* b, bool v) { b->setChecked(v); });
    // The button's own step to its next state: a check box that allows grayed passes it.
    BindControlMethod<QAbstractButton>(
        &TXPCheckControl_Class, "Toggle", +[](QAbstractButton* b) { b->toggle(); });

    RegisterScriptClasses({&TWinXPButton_Class, &TWinXPCustomButton_Class, &TWinXPCustomButtonControl_Class,
                           &TXPBitBtn_Class, &TXPCheckBox_Class, &TXPCheckControl_Class,
                           &TXPCustomBitBtn_Class, &TXPRadioButton_Class});
    BindEnumConstants(lists.Add(QStringLiteral("WinXPButtons_imp.Constants")), {"xpbsOffice", "xpbsWindows"});
}

} // namespace script_bindings
