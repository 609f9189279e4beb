// XPCombo_imp: the themed combo box's drop-down calls and state, and its widest drop-down.
#include <utility>

#include <QAbstractItemView>

#include "rtl/controls/edits/XPCombo.h"
#include "rtl/scriptbindings/controls/ControlBindings.h"
#include "rtl/scriptbindings/controls/ScriptCanvas.h"
#include "rtl/scriptbindings/ScriptBindings.h"
#include "rtl/scriptforms/XPReg.h"

namespace script_bindings {

void Register_XPCombo_imp() {
    const TBindingUnitStart unit("XPCombo_imp");
    if (!unit) return;
    BindCanvasProperty(&TXPCustomComboBox_Class);
    TBindingUnitLists& lists = ModuleBindingLists();
    BindControlMethod<TXPComboBox>(
        &TXPCustomComboBox_Class, "DropDown", +[](TXPComboBox* c) { c->showPopup(); });
    BindControlMethod<TXPComboBox>(
        &TXPCustomComboBox_Class, "CloseUp", +[](TXPComboBox* c) { c->hidePopup(); });
    BindControlMethod<TXPComboBox>(
        &TXPCustomComboBox_Class, "Select", +[](TXPComboBox* c) { c->setCurrentIndex(c->currentIndex()); });
    RegisterScriptClasses({&TXPComboBox_Class, &TXPCustomComboBox_Class, &TXPPopupListBox_Class});
    BindConstant(lists.Add(QStringLiteral("XPCombo_imp.Constants")), "CMaxDropWidth", 400);
    BindControlProperty<TXPComboBox, bool>(
        &TXPCustomComboBox_Class, "DroppedDown", "Boolean",
        +[](TXPComboBox* c) { return c->view()->isVisible(); },
        +[](TXPComboBox* c, bool v) { v ? c->showPopup() : c->hidePopup(); });
}

} // namespace script_bindings
