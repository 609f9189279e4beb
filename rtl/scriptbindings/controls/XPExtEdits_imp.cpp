// XPExtEdits_imp: the button, directory, file name and history edits: the history calls,
// the open dialog's default options and the registry key of the histories.
#include <utility>

#include "rtl/controls/edits/XPButtonEdits.h"
#include "rtl/scriptbindings/controls/ControlBindings.h"
#include "rtl/scriptbindings/ScriptBindings.h"
#include "rtl/scriptforms/XPReg.h"

namespace script_bindings {

void Register_XPExtEdits_imp() {
    const TBindingUnitStart unit("XPExtEdits_imp");
    if (!unit) return;
    TBindingUnitLists& lists = ModuleBindingLists();
    const TClass history = &TXPHistoryEdit_Class;
    BindControlMethod<TXPHistoryEdit>(
        history, "HistoryChanged", +[](TXPHistoryEdit* e) { e->HistoryChanged(); });
    BindControlMethod<TXPHistoryEdit>(
        history, "SaveHistory", +[](TXPHistoryEdit* e) { e->SaveHistory(); });
    BindControlMethod<TXPHistoryEdit>(
        history, "LoadHistory", +[](TXPHistoryEdit* e) { e->LoadHistory(); });
    BindControlMethod<TXPHistoryEdit>(
        history, "EmptyHistory", +[](TXPHistoryEdit* e) { e->EmptyHistory(); });
    RegisterScriptClasses({&TXPButtonEdit_Class, &TXPDirectoryEdit_Class, &TXPFileNameEdit_Class, history});
    // {ofHideReadOnly, ofPathMustExist, ofFileMustExist, ofEnableSizing}: bits 2, 8, 9 and 19.
    BindConstant(lists.Add(QStringLiteral("XPExtEdits_imp.Constants")), "CDefOpenOptions",
                 (1 << 2) | (1 << 8) | (1 << 9) | (1 << 19));
    BindControlProperty<TXPHistoryEdit, int32_t>(
        history, "ItemIndex", "Integer", +[](TXPHistoryEdit* e) { return e->currentIndex(); },
        +[](TXPHistoryEdit* e, int32_t v) { e->setCurrentIndex(v); });
    RegisterVariable(
        QStringLiteral("XPHistoryEditRegKey"),
        [](TScriptable*, TClass, TScriptArgs) { return TScriptValue(XPHistoryEditRegKey); },
        [](TScriptable*, TClass, TScriptArgs args) {
            ScriptMarshalDetail::CheckCount(args, 1);
            XPHistoryEditRegKey = args[0].Deref().AsText();
            return TScriptValue();
        });
}

} // namespace script_bindings
