// XPCombo_imp: the themed combo box's drop-down calls and state, its widest drop-down, and
// the drop-down list's Popup and Close.
#include <utility>
#include <vector>

#include <QLineEdit>
#include <QPainter>

#include "rtl/controls/widgets/XPLists.h"

#include "rtl/controls/edits/XPCombo.h"
#include "rtl/controls/edits/XPPopupListBox.h"
#include "rtl/scriptbindings/controls/ControlBindings.h"
#include "rtl/scriptbindings/controls/ScriptCanvas.h"
#include "rtl/scriptbindings/ScriptBindings.h"
#include "rtl/scriptforms/XPReg.h"

namespace script_bindings {

namespace {

const TMetaClass TRect_Wrapper_Class("__TRect__Wrapper", nullptr);

void BindComboField(const char* Name, bool (*Get)(TXPComboBox*), void (*Set)(TXPComboBox*, bool)) {
    TFieldInfo info;
    info.TypeName = QStringLiteral("Boolean");
    info.Getter = [Get](TScriptable* self, TClass, TScriptArgs args) {
        ScriptMarshalDetail::CheckCount(args, 0);
        return TScriptType<bool>::ToValue(Get(ControlOf<TXPComboBox>(self)));
    };
    info.Setter = [Set](TScriptable* self, TClass, TScriptArgs args) {
        ScriptMarshalDetail::CheckCount(args, 1);
        Set(ControlOf<TXPComboBox>(self), TScriptType<bool>::FromValue(args[0]));
        return TScriptValue();
    };
    RegisterField(&TXPCustomComboBox_Class, QString::fromLatin1(Name), std::move(info));
}

// The state of an owner-drawn row as a script reads a set: the bits of its members'
// ordinals (odSelected is bit 0), from the library's flags.
TScriptValue OwnerDrawStateToSet(int State) {
    int64_t bits = 0;
    for (const auto& [flag, ordinal] : {std::pair{odSelected, 0}, std::pair{odDisabled, 2}, std::pair{odChecked, 3},
                                        std::pair{odFocused, 4}, std::pair{odHotLight, 6}})
        if (State & flag) bits |= int64_t{1} << ordinal;
    return TScriptValue(bits);
}

// A script's OnDrawItem paints the row: while it runs, the control's Canvas draws on the
// row's painter, in the list's coordinates that Rect gives.
void DrawOwnerDrawnRow(TComponentAdapter& Adapter, const QString& Event, QWidget* Control, QPainter& Canvas,
                       int Index, const QRect& Rect, int State) {
    std::vector<TScriptValue> args{ObjectToVariant(&Adapter), TScriptValue(int64_t(Index)),
                                   RectToVariant(&TRect_Wrapper_Class, Rect), OwnerDrawStateToSet(State)};
    const TCanvasRedirect redirect(Control, Canvas);
    // A failing handler must not unwind through the list's painting: the row keeps what was
    // drawn and the fault is logged.
    try {
        Adapter.FireEvent(Event, args);
    } catch (const std::exception& e) {
        qWarning("%s of %s failed: %s", qPrintable(Event), qPrintable(Adapter.ScriptName()), e.what());
    }
}

} // namespace

void Register_XPCombo_imp() {
    const TBindingUnitStart unit("XPCombo_imp");
    if (!unit) return;
    BindCanvasProperty(&TXPCustomComboBox_Class);
    RegisterEventType(QStringLiteral("TDrawItemEvent"),
                      TScriptSignature{{TParamDesc{QStringLiteral("TWinControl"), 4, false, false},
                                        TParamDesc{QStringLiteral("Integer"), 4, false, false},
                                        TParamDesc{QStringLiteral("TRect"), 4, false, false},
                                        TParamDesc{QStringLiteral("TOwnerDrawState"), 4, false, false}},
                                       {},
                                       mkMethod,
                                       {}});
    BindRectFields(&TRect_Wrapper_Class);
    SetOwnerDrawRelay(&DrawOwnerDrawnRow);
    TBindingUnitLists& lists = ModuleBindingLists();
    BindControlMethod<TXPComboBox>(
        &TXPCustomComboBox_Class, "DropDown", +[](TXPComboBox* c) { c->SetDroppedDown(true); });
    BindControlMethod<TXPComboBox>(
        &TXPCustomComboBox_Class, "CloseUp", +[](TXPComboBox* c) { c->hidePopup(); });
    BindControlMethod<TXPComboBox>(
        &TXPCustomComboBox_Class, "Select", +[](TXPComboBox* c) {
            if (c->OnSelect) c->OnSelect();
        });
    BindControlMethod<TXPComboBox>(
        &TXPCustomComboBox_Class, "Button2Click", +[](TXPComboBox* c) { c->CallButton2Click(); });
    BindControlMethod<TXPComboBox>(&TXPCustomComboBox_Class, "Clear", +[](TXPComboBox* c) { c->Clear(); });
    BindControlMethod<TXPComboBox>(
        &TXPCustomComboBox_Class, "SelectAll", +[](TXPComboBox* c) {
            if (c->lineEdit()) c->lineEdit()->selectAll();
        });
    BindControlMethod<TXPComboBox>(
        &TXPCustomComboBox_Class, "PasteFromClipboard", +[](TXPComboBox* c) { c->PasteFromClipboard(); });
    BindControlMethod<TXPComboBox>(
        &TXPCustomComboBox_Class, "GetPopupItemWidth",
        +[](TXPComboBox* c, int32_t Index) { return int32_t(c->GetPopupItemWidth(Index)); });
    // A list is made for the combo box that owns it, whose items it shows.
    RegisterMethodAs(
        &TXPPopupListBox_Class, QStringLiteral("Create"),
        {{TParamDesc{QStringLiteral("TComponent"), 4, false, false}},
         QStringLiteral("TXPPopupListBox"),
         mkConstructor,
         [](TScriptable*, TClass, TScriptArgs args) {
             ScriptMarshalDetail::CheckCount(args, 1);
             TComponentAdapter* owner = VariantToComponent(args[0].Deref());
             auto* combo = owner ? owner->ObjectAs<TXPComboBox>() : nullptr;
             if (!combo)
                 throw EScriptError(u"A TXPPopupListBox is owned by the combo box it drops down from"_qs);
             TComponentAdapter* adapter = ScriptableOf(new TXPPopupListBox(combo), &TXPPopupListBox_Class);
             adapter->SetOwner(owner);
             return ObjectToVariant(adapter);
         }});
    BindControlMethod<TXPPopupListBox>(
        &TXPPopupListBox_Class, "Close", +[](TXPPopupListBox* l, bool Success) { l->Close(Success); });
    BindControlMethod<TXPPopupListBox>(
        &TXPPopupListBox_Class, "Popup", +[](TXPPopupListBox* l, int32_t X, int32_t Y) { l->Popup(X, Y); });
    RegisterScriptClasses({&TXPComboBox_Class, &TXPCustomComboBox_Class, &TXPPopupListBox_Class});
    TBindingList& constants = lists.Add(QStringLiteral("XPCombo_imp.Constants"));
    BindConstant(constants, "CMaxDropWidth", 400);
    // The members of an owner-drawn row's state, by their ordinals in the set.
    BindEnumConstants(constants, {"odSelected", "odGrayed", "odDisabled", "odChecked", "odFocused", "odDefault",
                                  "odHotLight", "odInactive", "odNoAccel", "odNoFocusRect", "odReserved1",
                                  "odReserved2", "odComboBoxEdit"});
    // The two direct fields: a list style (the text is one of the items), and a list that
    // drops down as soon as the user types.
    BindComboField(
        "DropDownListStyle", +[](TXPComboBox* c) { return c->IsListStyle(); },
        +[](TXPComboBox* c, bool v) { c->SetStyle(v ? csDropDownList : csDropDown); });
    BindComboField(
        "ImmediateDropDown", +[](TXPComboBox* c) { return c->AutoDropDown; },
        +[](TXPComboBox* c, bool v) { c->AutoDropDown = v; });
    BindControlProperty<TXPComboBox, bool>(
        &TXPCustomComboBox_Class, "DroppedDown", "Boolean", +[](TXPComboBox* c) { return c->DroppedDown(); },
        +[](TXPComboBox* c, bool v) { c->SetDroppedDown(v); });
}

} // namespace script_bindings
