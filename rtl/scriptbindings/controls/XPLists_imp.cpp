// XPLists_imp: the themed list box: its selection calls, item rectangles as new record
// objects each call, the item at a point record, and its indexed item properties.
#include <utility>

#include "rtl/controls/XPLists.h"
#include "rtl/scriptbindings/controls/ControlBindings.h"
#include "rtl/scriptbindings/controls/ScriptCanvas.h"
#include "rtl/scriptbindings/ScriptBindings.h"
#include "rtl/scriptforms/XPReg.h"

namespace script_bindings {

namespace {

const TMetaClass TRect_Wrapper_Class("__TRect__Wrapper", nullptr);

void CheckItem(TXPListBox* l, int32_t index) {
    if (index < 0 || index >= l->Count())
        throw EScriptError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

// Nil asks nothing of the list and answers 0.
int32_t ItemAtPos_W(TXPListBox* l, TScriptValue pos, bool existing) {
    const TPointRecord* point = VariantToPoint(pos);
    if (!point) return 0;
    return l->ItemAtPos(QPoint(point->X, point->Y), existing);
}

} // namespace

void Register_XPLists_imp() {
    static bool done = false;
    if (std::exchange(done, true)) return;
    BindCanvasProperty(&TXPListBox_Class);
    TBindingUnitLists& lists = ModuleBindingLists();
    BindRectFields(&TRect_Wrapper_Class);
    const TClass list = &TCustomXPListBox_Class;
    BindControlMethod<TXPListBox>(
        list, "GetItemsClientRect",
        +[](TXPListBox* l) { return RectToVariant(&TRect_Wrapper_Class, l->viewport()->geometry()); });
    BindControlMethod<TXPListBox>(
        list, "Clear", +[](TXPListBox* l) { l->ClearItems(); });
    BindControlMethod<TXPListBox>(
        list, "ClearSelection", +[](TXPListBox* l) { l->ClearSelection(); });
    BindControlMethod<TXPListBox>(list, "ItemAtPos", &ItemAtPos_W);
    BindControlMethod<TXPListBox>(
        list, "ItemRect", +[](TXPListBox* l, int32_t index) {
            return RectToVariant(&TRect_Wrapper_Class, l->ItemRect(index));
        });
    BindControlMethod<TXPListBox>(
        list, "SelectAll", +[](TXPListBox* l) { l->SelectAll(); });
    RegisterScriptClasses({list, &TXPListBox_Class});

    TBindingList& constants = lists.Add(QStringLiteral("XPLists_imp.Constants"));
    BindConstant(constants, "CMargin", 2);
    BindConstant(constants, "CDefaultAutoCompleteDelay", 500);
    BindEnumConstants(constants, {"pssNone", "pssHorizontal", "pssVertical", "pssBoth", "pssAuto",
                                  "pssAutoHorizontal", "pssAutoVertical"});

    const TClass box = &TXPListBox_Class;
    BindControlProperty<TXPListBox, int32_t>(
        box, "Count", "Integer", +[](TXPListBox* l) { return l->Count(); }, nullptr);
    BindControlProperty<TXPListBox, int32_t>(
        box, "ItemIndex", "Integer", +[](TXPListBox* l) { return l->ItemIndex(); },
        +[](TXPListBox* l, int32_t v) { l->SetItemIndex(v); });
    BindControlProperty<TXPListBox, int32_t>(
        box, "TopIndex", "Integer", +[](TXPListBox* l) { return l->TopIndex(); },
        +[](TXPListBox* l, int32_t v) { l->SetTopIndex(v); });
    BindControlProperty<TXPListBox, int32_t>(
        box, "SelCount", "Integer", +[](TXPListBox* l) { return l->SelCount(); }, nullptr);
    BindIndexedProperty<TXPListBox, bool>(
        box, "Selected", "Boolean",
        +[](TXPListBox* l, int32_t i) {
            CheckItem(l, i);
            return l->Selected(i);
        },
        +[](TXPListBox* l, int32_t i, bool v) {
            CheckItem(l, i);
            l->SetSelected(i, v);
        });
    BindIndexedProperty<TXPListBox, bool>(
        box, "Checked", "Boolean",
        +[](TXPListBox* l, int32_t i) {
            CheckItem(l, i);
            return l->Checked(i);
        },
        +[](TXPListBox* l, int32_t i, bool v) {
            CheckItem(l, i);
            l->SetChecked(i, v);
        });
    BindIndexedProperty<TXPListBox, int32_t>(
        box, "State", "TCheckBoxState",
        +[](TXPListBox* l, int32_t i) {
            CheckItem(l, i);
            return int32_t{l->State(i)};
        },
        +[](TXPListBox* l, int32_t i, int32_t v) {
            CheckItem(l, i);
            if (v < cbUnchecked || v > cbGrayed)
                throw EScriptError(QStringLiteral("Invalid check box state %1").arg(v));
            l->SetState(i, static_cast<TCheckBoxState>(v));
        });
}

} // namespace script_bindings
