/*
 * Turns live controls, rectangles and points into the values scripts hold, turns record values
 * back, and registers what the control units publish. The Register_ functions of the units build
 * on these helpers: a unit registers its record class and fields once, then passes the same class
 * to each conversion that makes a result. RegisterControlBindings runs the control units in a
 * fixed order and ends with the instrument units, which can also be registered alone. Edges of
 * rectangles are shifted by one in both directions, so a rectangle survives the round trip.
 */
#include "rtl/scriptbindings/controls/ControlBindings.h"

#include <cstdint>

#include "rtl/script/DCScriptRegistry.h"
#include "rtl/scriptbindings/ScriptBindings.h"

namespace script_bindings {

TScriptValue ControlToVariant(QObject* control, TClass cls) {
    return ObjectToVariant(control ? ScriptableOf(control, cls) : nullptr);
}

// The signature returns the bound class's own name, while the adapter works with two classes: cls,
// captured here, and called, the class the script named in its Create call.
void BindControlConstructor(TClass cls) {
    RegisterMethodAs(
        cls, QStringLiteral("Create"),
        {{TParamDesc{QStringLiteral("TComponent"), 4, false, false}},
         cls->ClassName(),
         mkConstructor,
         [cls](TScriptable*, TClass called, TScriptArgs args) {
             ScriptMarshalDetail::CheckCount(args, 1);
             const TScriptValue& ownerValue = args[0].Deref();
             TComponentAdapter* owner =
                 ownerValue.IsNull() || ownerValue.IsEmpty() ? nullptr : VariantToComponent(ownerValue);
             // A value that is not nil but yields no component is refused, whereas nil is a valid
             // owner and leads to a control without parent.
             if (!owner && !(ownerValue.IsNull() || ownerValue.IsEmpty()))
                 throw EScriptError(QStringLiteral("The owner of a control must be a component"));
             QWidget* parent = ControlParentOf(owner);
             // A class derived from cls is made as itself; a null or unrelated class falls back to
             // cls.
             const TClass made = called && called->InheritsFrom(cls) ? called : cls;
             TComponentAdapter* adapter = CreateComponent(made, owner, parent);
             // Qt keeps a child hidden when its parent is already visible, so it is shown here;
             // without a parent, show would open a window of its own.
             if (auto* widget = adapter->ObjectAs<QWidget>(); widget && parent) widget->show();
             return ObjectToVariant(adapter);
         }});
}

TScriptValue RectToVariant(TClass cls, const QRect& rect) {
    // Right and Bottom lie outside the rectangle, as the control library counts them.
    return RecordToVariant(cls, TRectRecord{rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1});
}

TScriptValue PointToVariant(TClass cls, const QPoint& point) {
    return RecordToVariant(cls, TPointRecord{point.x(), point.y()});
}

const TRectRecord* VariantToRect(const TScriptValue& value) {
    return VariantToRecord<TRectRecord>(value);
}

const TPointRecord* VariantToPoint(const TScriptValue& value) {
    return VariantToRecord<TPointRecord>(value);
}

// The reverse of RectToVariant: Left 0 and Right 10 give a QRect from 0 to 9, ten wide, and Left 0
// with Right 0 gives right -1, an empty one.
QRect ToQRect(const TRectRecord& rect) {
    // An edge at the bottom of the Integer range stays there rather than wrapping round.
    const auto last = [](int32_t edge) { return edge == INT32_MIN ? edge : edge - 1; };
    return QRect(QPoint(rect.Left, rect.Top), QPoint(last(rect.Right), last(rect.Bottom)));
}

// The value comes from the position in the list alone, so the names must stand in the order of the
// C++ enumeration.
void BindEnumConstants(TBindingList& list, std::initializer_list<const char*> members) {
    int32_t ordinal = 0;
    for (const char* member : members)
        BindConstant(list, member, ordinal++);
}

void BindRectFields(TClass cls) {
    RegisterScriptClass(cls);
    BindRecordField(cls, "Left", &TRectRecord::Left);
    BindRecordField(cls, "Top", &TRectRecord::Top);
    BindRecordField(cls, "Right", &TRectRecord::Right);
    BindRecordField(cls, "Bottom", &TRectRecord::Bottom);
}

void BindPointFields(TClass cls) {
    RegisterScriptClass(cls);
    BindRecordField(cls, "X", &TPointRecord::X);
    BindRecordField(cls, "Y", &TPointRecord::Y);
}

void RegisterControlBindings() {
    Register_PathLabel_imp();
    Register_WinXPButtons_imp();
    Register_XPButton_imp();
    Register_XPButtonSet_imp();
    Register_XPCheckSet_imp();
    Register_XPCombo_imp();
    Register_XPEdits2_imp();
    Register_XPExtCtrls_imp();
    Register_XPExtEdits_imp();
    Register_XPGroups_imp();
    Register_XPImages_imp();
    Register_XPLists_imp();
    Register_XPPageControl_imp();
    Register_XPPanels_imp();
    Register_XPProgress_imp();
    Register_XPScrolls_imp();
    Register_XPSplitButton_imp();
    Register_xpstatus_imp();
    Register_XPTrack_imp();
    RegisterInstrumentBindings();
}

void RegisterInstrumentBindings() {
    // The scripting plug-in publishes the instrument units as the driver module does.
    Register_InstrumentBaseControls_imp();
    Register_InstrumentButtons_imp();
    Register_InstrumentChecks_imp();
    Register_InstrumentClasses_imp();
    Register_InstrumentComms_imp();
    Register_InstrumentDigitPanels_imp();
    Register_InstrumentExtControls_imp();
    Register_InstrumentGauges_imp();
    Register_InstrumentGraphs_imp();
    Register_InstrumentLabels_imp();
    Register_InstrumentLists_imp();
    Register_InstrumentPanels_imp();
    Register_InstrumentProgress_imp();
    Register_InstrumentScrolls_imp();
    Register_XPTypes_imp();
    Register_InstrumentSliders_imp();
    Register_InstrumentTypes_imp();
    Register_RT_BaseDIO_imp();
    Register_RT_CustomInstrument_imp();
    Register_RT_Digital_IO_imp();
    Register_RT_MemoryInstrument_imp();
}

} // namespace script_bindings
