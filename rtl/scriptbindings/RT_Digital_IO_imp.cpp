// RT_Digital_IO_imp: the digital-I/O instruments for scripts: the module's signal
// instrument manager and its interfaces, the signal links and their manager on script
// forms, and the display records of input and output signals.
#include <utility>

#include "rtl/dio/RT_Digital_IO.h"
#include "rtl/scriptbindings/controls/ControlBindings.h"
#include "rtl/scriptbindings/ScriptBindings.h"
#include "rtl/scriptforms/XPReg.h"

// Gives scripts access to live signal links and their managers through small lambdas that forward
// to the C++ objects, and keeps no state of its own beyond the constant class descriptors. The
// registration function at the end runs the steps in order: types, records, routines, methods,
// event types, classes, constants, then properties. Objects leave for scripts through
// ControlToVariant with the class scripts shall see, and come back through VariantToComponent as
// an adapter that may be null.
RACKMERE_IDL_SCRIPT_STEPS(DIOSignalInterfaces)

namespace script_bindings {

namespace {

// A display record: a first byte scripts do not reach, then the style byte that the LED,
// numeric, segment and bar styles share, then the segment radix.
struct TSignalVisualData {
    // Has no script field, but it keeps Style at offset 1 and SegRadix at offset 2 of the three
    // bytes.
    uint8_t Kind = 0;
    uint8_t Style = 0;
    uint8_t SegRadix = 0;
};
// The empty derivations give each record its own C++ type for BindRecordType while the layout
// stays that of the base.
struct TInputSignalVisualData : TSignalVisualData {};
struct TOutputSignalVisualData : TSignalVisualData {};

const TMetaClass TInputSignalVisualData_Class("__TInputSignalVisualData__Wrapper", nullptr);
const TMetaClass TOutputSignalVisualData_Class("__TOutputSignalVisualData__Wrapper", nullptr);

// Rec selects the C++ layout and cls the script class, and both must belong to the same record.
template <class Rec> void BindVisualData(TBindingList& records, TClass cls, const char* name, bool withBar) {
    records.push_back(BindRecordType<Rec>(cls, name));
    // All three names reach the one Style byte, so a script that sets LEDStyle to 2 then reads 2
    // from NumRadix and SegStyle as well. The cast turns the base's member pointer into one of
    // Rec.
    for (const char* field : {"LEDStyle", "NumRadix", "SegStyle"})
        BindRecordField(cls, field, static_cast<uint8_t Rec::*>(&TSignalVisualData::Style));
    BindRecordField(cls, "SegRadix", static_cast<uint8_t Rec::*>(&TSignalVisualData::SegRadix));
    if (withBar) BindRecordField(cls, "BarStyle", static_cast<uint8_t Rec::*>(&TSignalVisualData::Style));
}

// The unary plus turns each captureless lambda into a plain function pointer, so none of them can
// capture anything.
void BindLinkMethods() {
    const TClass link = &TIOSignalLink_Class;
    BindControlMethod<TIOSignalLink>(
        link, "DoChange", +[](TIOSignalLink* l, uint32_t& value) { l->DoChange(value); });
    BindControlMethod<TIOSignalLink>(
        link, "DoUserChange", +[](TIOSignalLink* l, TScriptValue object) {
            // A value without a component gives a null adapter, and the link is then told of a
            // change by no object.
            TComponentAdapter* adapter = VariantToComponent(object.Deref());
            l->DoUserChange(adapter ? adapter->Object() : nullptr);
        });
    BindControlMethod<TIOSignalLink>(
        link, "SetValue", +[](TIOSignalLink* l, uint32_t value) { l->SetValue(value); });
    BindControlMethod<TIOSignalLink>(
        link, "Clone", +[](TIOSignalLink* l, QString structure) {
            TIOSignalLink* copy = l->Clone(structure);
            // The null test keeps IsInput from being called on a missing copy. The class is chosen
            // from the copy itself, so an input link's clone reaches the script as
            // TInputIOSignalLink.
            return ControlToVariant(copy, copy && copy->IsInput() ? &TInputIOSignalLink_Class
                                                                  : &TOutputIOSignalLink_Class);
        });
    BindControlMethod<TIOSignalLink>(
        link, "IsInput", +[](TIOSignalLink* l) { return l->IsInput(); });
    BindControlMethod<TIOSignalLink>(
        link, "GetMinValue", +[](TIOSignalLink* l) { return l->GetMinValue(); });
    BindControlMethod<TIOSignalLink>(
        link, "GetMaxValue", +[](TIOSignalLink* l) { return l->GetMaxValue(); });
    const TClass manager = &TSignalLinkManager_Class;
    BindControlMethod<TSignalLinkManager>(
        manager, "DoPoll", +[](TSignalLinkManager* m) { m->DoPoll(); });
    BindControlMethod<TSignalLinkManager>(
        manager, "ClearSignalLinks", +[](TSignalLinkManager* m) { m->ClearSignalLinks(); });
    BindControlMethod<TSignalLinkManager>(
        manager, "UpdateSignals",
        +[](TSignalLinkManager* m, bool in, bool out) { m->UpdateSignals(in, out); });
}

void BindLinkProperties() {
    BindControlProperty<TIOSignalLink, TScriptValue>(
        &TIOSignalLink_Class, "Manager", "TSignalLinkManager",
        +[](TIOSignalLink* l) { return ControlToVariant(l->Manager(), &TSignalLinkManager_Class); },
        +[](TIOSignalLink* l, TScriptValue v) {
            TComponentAdapter* adapter = VariantToComponent(v.Deref());
            auto* manager = adapter ? adapter->ObjectAs<TSignalLinkManager>() : nullptr;
            // Nil is accepted and sets a null manager, while a component of another class is
            // refused before the link is touched.
            if (adapter && !manager) throw EScriptError(QStringLiteral("A signal link manager is expected"));
            // Assigning the manager the link already has skips SetManager, so such an assignment
            // has no side effects.
            if (manager != l->Manager()) l->SetManager(manager);
        });
    BindControlProperty<TIOSignalLink, uint32_t>(
        &TIOSignalLink_Class, "Value", "TSignalValueType", +[](TIOSignalLink* l) { return l->GetValue(); },
        +[](TIOSignalLink* l, uint32_t v) { l->SetValue(v); });
    BindControlProperty<TSignalLinkManager, int32_t>(
        &TSignalLinkManager_Class, "SignalLinkCount", "Integer",
        +[](TSignalLinkManager* m) { return m->SignalLinkCount(); }, nullptr);
    BindIndexedProperty<TSignalLinkManager, TScriptValue>(
        &TSignalLinkManager_Class, "SignalLinks", "TIOSignalLink",
        +[](TSignalLinkManager* m, int32_t i) {
            // The index is checked before the link is fetched: with three links 0 to 2 pass, while
            // -1 and 3 raise a script error.
            if (i < 0 || i >= m->SignalLinkCount())
                throw EScriptError(QStringLiteral("Signal link index out of bounds (%1)").arg(i));
            TIOSignalLink* l = m->SignalLinks(i);
            return ControlToVariant(l, l->IsInput() ? &TInputIOSignalLink_Class : &TOutputIOSignalLink_Class);
        },
        nullptr);
}

} // namespace

void Register_RT_Digital_IO_imp() {
    const TBindingUnitStart unit("RT_Digital_IO_imp");
    // The unit object lives until the function returns, so all the steps below run inside its
    // scope; when it tests false nothing is bound.
    if (!unit) return;
    TBindingUnitLists& lists = ModuleBindingLists();
    ScriptTypes_DIOSignalInterfaces();

    TBindingList& records = lists.Add(QStringLiteral("RT_Digital_IO_imp.Records"));
    BindVisualData<TInputSignalVisualData>(records, &TInputSignalVisualData_Class, "TInputSignalVisualData",
                                           true);
    BindVisualData<TOutputSignalVisualData>(records, &TOutputSignalVisualData_Class,
                                            "TOutputSignalVisualData", false);
    BindRoutine("SignalInstrumentManager", ScriptRoutine(&::SignalInstrumentManager));
    BindRoutine("CreateSignalInstrumentManager", ScriptRoutine(&::CreateSignalInstrumentManager));
    BindRoutine("ReleaseSignalInstrumentManager", ScriptRoutine(&::ReleaseSignalInstrumentManager));
    ScriptMethods_DIOSignalInterfaces();
    BindLinkMethods();

    auto param = [](const char* type, bool byRef = false) {
        return TParamDesc{QString::fromLatin1(type), 4, byRef, false};
    };
    RegisterEventType(QStringLiteral("TInputSignalChangedEvent"),
                      TScriptSignature{{param("TObject"), param("Cardinal")}, {}, mkMethod, {}});
    // The Cardinal goes by reference here, so a handler can hand back a value for the output; the
    // input event above passes it by value.
    RegisterEventType(QStringLiteral("TOutputSignalChangedEvent"),
                      TScriptSignature{{param("TObject"), param("Cardinal", true)}, {}, mkMethod, {}});
    RegisterScriptClasses({&TInputIOSignalLink_Class, &TIOSignalLink_Class, &TOutputIOSignalLink_Class,
                           &TSignalLinkManager_Class});
    ScriptConstants_DIOSignalInterfaces(lists.Add(QStringLiteral("RT_Digital_IO_imp.Constants")));
    ScriptProperties_DIOSignalInterfaces();
    BindLinkProperties();
}

} // namespace script_bindings
