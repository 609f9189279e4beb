// The binding units of the themed control library and the instrument widgets: classes
// that scripts name and construct, the public and protected methods the form classes'
// published faces do not carry, properties, constants, event types and records.
//
// Class methods reach the live control behind the script's component object: a virtual
// method of the control is called as a C++ virtual call, so a script calling it on an
// object of a derived class runs that class's override. A rectangle or point result is a
// new record object each call; a rectangle or point argument is read from the record
// object the script passes, nil calls nothing (the result is then 0), and a record object
// of another record type is refused.
#pragma once

#include <vector>

#include <QPoint>
#include <QPointer>
#include <QRect>

#include "rtl/script/DCComponents.h"
#include "rtl/script/DCStdComponents.h"
#include "rtl/scriptbindings/ScriptBindingFrame.h"

namespace script_bindings {

// Records of the control units' results and arguments.
struct TRectRecord {
    int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
};
struct TPointRecord {
    int32_t X = 0, Y = 0;
};
struct TPointFRecord {
    float X = 0, Y = 0;
};

// The live control of class W behind a component object; EScriptError when there is none.
template <class W> W* ControlOf(TScriptable* self) {
    W* w = AdapterOf(self).template ObjectAs<W>();
    if (!w) throw EScriptError(QStringLiteral("The method needs a control of its class"));
    return w;
}

// A method of the control from a plain function that receives the control first.
template <class W, class R, class... A> TScriptSignature ControlMethod(R (*f)(W*, A...)) {
    using namespace ScriptMarshalDetail;
    return {ParamDescs<A...>(), ResultName<R>(), mkMethod, [f](TScriptable* self, TClass, TScriptArgs args) {
                W* w = ControlOf<W>(self);
                return CallWith<R, A...>([&](auto&&... a) -> decltype(auto) { return f(w, a...); }, args);
            }};
}

template <class W, class R, class... A>
void BindControlMethod(TClass cls, const char* name, R (*f)(W*, A...)) {
    RegisterMethodAs(cls, QString::fromLatin1(name), ControlMethod<W, R, A...>(f));
}

// A property of the control, plain or with one Integer index.
template <class W, class T>
void BindControlProperty(TClass cls, const char* name, const char* typeName, T (*get)(W*),
                         void (*set)(W*, T)) {
    PublishProperty<W, T>(cls, QString::fromLatin1(name), QString::fromLatin1(typeName), get,
                          set ? std::function<void(W*, T)>(set) : std::function<void(W*, T)>());
}
template <class W, class T>
void BindIndexedProperty(TClass cls, const char* name, const char* typeName, T (*get)(W*, int32_t),
                         void (*set)(W*, int32_t, T), bool isDefault = false) {
    TScriptAdapter getter = [get](TScriptable* self, TClass, TScriptArgs args) {
        ScriptMarshalDetail::CheckCount(args, 1);
        return TScriptType<T>::ToValue(get(ControlOf<W>(self), TScriptType<int32_t>::FromValue(args[0])));
    };
    TScriptAdapter setter;
    if (set)
        setter = [set](TScriptable* self, TClass, TScriptArgs args) {
            ScriptMarshalDetail::CheckCount(args, 2);
            set(ControlOf<W>(self), TScriptType<int32_t>::FromValue(args[1]),
                TScriptType<T>::FromValue(args[0]));
            return TScriptValue();
        };
    RegisterPropertyEx(cls, QString::fromLatin1(name), 1, isDefault, std::move(getter), std::move(setter),
                       QString::fromLatin1(typeName));
}

// The component object of a control, made with the class given when it has none yet.
TScriptValue ControlToVariant(QObject* control, TClass cls);

// The constructor Create(AOwner) of a control class: the new control is the owner's
// component and stands on the owner's control, as a form file places it (a control without
// an owner, or with an owner that is no control, stays hidden until a script places it).
void BindControlConstructor(TClass cls);

// Record objects: the record classes of the units (each unit its own rectangle class), and
// the conversions. A nil argument gives nullptr.
TScriptValue RectToVariant(TClass cls, const QRect& rect);
TScriptValue PointToVariant(TClass cls, const QPoint& point);
// nullptr for nil; EScriptError for anything but a rectangle (point) record object.
const TRectRecord* VariantToRect(const TScriptValue& value);
const TPointRecord* VariantToPoint(const TScriptValue& value);
QRect ToQRect(const TRectRecord& rect);

// Constants of an enumeration's members, numbered from 0.
void BindEnumConstants(TBindingList& list, std::initializer_list<const char*> members);

// The fields of the rectangle and point records on a wrapper class.
void BindRectFields(TClass cls);
void BindPointFields(TClass cls);

// The control library's units, in their link order; each runs once per module.
void Register_PathLabel_imp();
void Register_WinXPButtons_imp();
void Register_XPButton_imp();
void Register_XPButtonSet_imp();
void Register_XPCheckSet_imp();
void Register_XPCombo_imp();
void Register_XPEdits2_imp();
void Register_XPExtCtrls_imp();
void Register_XPExtEdits_imp();
void Register_XPGroups_imp();
void Register_XPImages_imp();
void Register_XPLists_imp();
void Register_XPPageControl_imp();
void Register_XPPanels_imp();
void Register_XPProgress_imp();
void Register_XPScrolls_imp();
void Register_XPSplitButton_imp();
void Register_xpstatus_imp();
void Register_XPTrack_imp();
// The instrument widget units, after the control units.
void Register_XPTypes_imp();
void Register_InstrumentBaseControls_imp();
void Register_InstrumentButtons_imp();
void Register_InstrumentChecks_imp();
void Register_InstrumentClasses_imp();
void Register_InstrumentComms_imp();
void Register_InstrumentDigitPanels_imp();
void Register_InstrumentExtControls_imp();
void Register_InstrumentGauges_imp();
void Register_InstrumentGraphs_imp();
void Register_InstrumentLabels_imp();
void Register_InstrumentLists_imp();
void Register_InstrumentPanels_imp();
void Register_InstrumentProgress_imp();
void Register_InstrumentScrolls_imp();
void Register_InstrumentSliders_imp();
void Register_InstrumentTypes_imp();
// The instrument units whose bindings are the table of InstrumentUnits_imp, in their order;
// each one's classes, event types and constants are in the lists "<Unit>_imp.Classes",
// "<Unit>_imp.Events" and "<Unit>_imp.Constants".
std::vector<const char*> InstrumentBindingUnitNames();

// Every control unit in order, then RegisterInstrumentBindings (the scripting plug-in's list).
void RegisterControlBindings();
// Queues RegisterControlBindings with its names, after DeferScriptBindings (ScriptBindings.h).
void DeferControlBindings();

} // namespace script_bindings
