// RT_CustomInstrument_imp: the custom instrument's classes as scripts name them, its
// signal manager routine and its panel actions. The signal manager belongs to an
// instrument's own panel, so the module-wide routine answers nil.
#include "rtl/scriptbindings/RT_CustomInstrument_imp.h"

#include <utility>

#include "rtl/script/DCComponents.h"
#include "rtl/script/DCScriptMarshal.h"
#include "rtl/script/DCStdComponents.h"
#include "rtl/scriptbindings/ScriptBindings.h"
#include "rtl/scriptforms/XPReg.h"

namespace script_bindings {

// The parent pointer is what lets TDesignedAreaPanel take over the panel methods, which are
// registered on TCustomDesignedAreaPanel alone. The header's extern declarations give these
// constants external linkage; without them a const at namespace scope would be private to this
// file.
const TMetaClass TCustomDesignedAreaPanel_Class("TCustomDesignedAreaPanel", &TWinControl_Class);
const TMetaClass TDesignedAreaPanel_Class("TDesignedAreaPanel", &TCustomDesignedAreaPanel_Class);
const TMetaClass TCustomInstrumentSignal_Class("TCustomInstrumentSignal", &TObject_Class);
const TMetaClass TCustomInstrumentSignalManager_Class("TCustomInstrumentSignalManager", &TObject_Class);
const TMetaClass TRackmerePanelOptions_Class("TRackmerePanelOptions", &TObject_Class);

namespace {

// The one table that the setter writes and the script methods read. As a local static it is built
// at first use, so a module may hand over its routines even while other static objects are still
// being set up.
TCustomInstrumentRuntime& Runtime() {
    static TCustomInstrumentRuntime runtime;
    return runtime;
}

class TScriptPanelOptions final : public TScriptable {
public:
    TClass ScriptClass() const override { return &TRackmerePanelOptions_Class; }
};

// The routine, or the reason this module cannot run it.
template <class F> F Need(F ARoutine, const char* AName) {
    if (!ARoutine)
        throw EScriptError(QStringLiteral("%1: this module has no custom instruments; it is the custom "
                                          "instrument's own script that can call it")
                               .arg(QLatin1String(AName)));
    // Returning the pointer lets a method check and call in one expression, Need(...)(...). The
    // called expression is evaluated before its arguments, so a missing runtime is reported before
    // a missing panel.
    return ARoutine;
}

// The designed panel behind a script value, or an error that names what was given instead.
QObject* PanelOf(TComponentAdapter* AAdapter, const char* AName) {
    // No adapter and an adapter without an object count as the same case and give the same error.
    QObject* object = AAdapter ? AAdapter->Object() : nullptr;
    if (!object)
        throw EScriptError(QStringLiteral("%1 needs a designed area panel").arg(QLatin1String(AName)));
    return object;
}

QObject* SelfPanel(TScriptable* ASelf, const char* AName) {
    // A script object that is not a component turns into a null pointer in the cast and ends in
    // PanelOf's error.
    return PanelOf(dynamic_cast<TComponentAdapter*>(ASelf), AName);
}

void Method(TClass AClass, const char* AName, std::vector<TParamDesc> AParams, const char* AResult,
            TMethodKind AKind, std::function<TScriptValue(TScriptable*, TScriptArgs)> ABody) {
    // Has to be read before the next statement moves the parameters away; taken afterwards, the
    // count could be that of an emptied vector.
    const size_t count = AParams.size();
    RegisterMethodAs(AClass, QString::fromLatin1(AName),
                     TScriptSignature{std::move(AParams), QString::fromLatin1(AResult), AKind,
                                      [ABody, count](TScriptable* self, TClass, TScriptArgs args) {
                                          // Checked here once for each method, which is why the
                                          // bodies below index their arguments without looking at
                                          // the count.
                                          ScriptMarshalDetail::CheckCount(args, count);
                                          return ABody(self, args);
                                      }});
}

void BindClassMethods() {
    const TParamDesc byte{QStringLiteral("Byte"), 1};
    const TParamDesc action{QStringLiteral("TInstrumentAction"), 1};
    const TParamDesc control{QStringLiteral("TWinControl"), 4};
    const TParamDesc intf{QStringLiteral("IInterface"), 4};
    const TClass panel = &TCustomDesignedAreaPanel_Class;
    Method(panel, "GetIsStandardRackPanel", {}, "Boolean", mkMethod, [](TScriptable* s, TScriptArgs) {
        return TScriptValue(Need(Runtime().GetIsStandardRackPanel,
                                 "GetIsStandardRackPanel")(SelfPanel(s, "GetIsStandardRackPanel")));
    });
    Method(panel, "ShowOptionsDialog", {}, "", mkMethod, [](TScriptable* s, TScriptArgs) {
        Need(Runtime().ShowOptionsDialog, "ShowOptionsDialog")(SelfPanel(s, "ShowOptionsDialog"));
        return TScriptValue();
    });
    Method(panel, "InstrumentAction", {byte, action}, "", mkMethod, [](TScriptable* s, TScriptArgs a) {
        // The arguments come last first.
        const int64_t id = a[1].Deref().AsInteger();
        // For InstrumentAction(5, 1) a[1] holds the ID 5 and a[0] the action 1.
        const int64_t what = a[0].Deref().AsInteger();
        // The range is tested on the 64-bit value, before the cast to uint8_t below. Cast first,
        // an ID of 256 would become 0 and address a different instrument.
        if (id < 0 || id > 255)
            throw EScriptError(
                QStringLiteral("InstrumentAction: the instrument ID %1 is not a byte").arg(id));
        // The two accepted values are those registered as iaShow and iaHide at the end of this
        // file; a further action needs a change in both places.
        if (what != 0 && what != 1)
            throw EScriptError(
                QStringLiteral("InstrumentAction: the action %1 is neither iaShow nor iaHide").arg(what));
        // The argument checks above have already run, so a bad ID or action is reported even in a
        // module that has no custom instruments.
        Need(Runtime().InstrumentAction, "InstrumentAction")(SelfPanel(s, "InstrumentAction"), uint8_t(id),
                                                             uint8_t(what));
        return TScriptValue();
    });
    Method(&TCustomInstrumentSignal_Class, "ForceGetSetValue", {}, "", mkMethod,
           [](TScriptable* s, TScriptArgs) {
               Need(Runtime().ForceGetSetValue, "ForceGetSetValue")(s);
               return TScriptValue();
           });
    Method(&TCustomInstrumentSignalManager_Class, "Create", {control, intf}, "TObject", mkConstructor,
           [](TScriptable*, TScriptArgs a) {
               // Fetched before the arguments are looked at, so a module without the runtime says
               // so first, whatever was passed.
               auto create = Need(Runtime().CreateSignalManager, "TCustomInstrumentSignalManager.Create");
               // The panel's own instrument gives the signals; no script holds another source
               // of them, so one passed would be ignored: say so rather than read from the wrong one.
               if (!a[0].Deref().IsNil())
                   throw EScriptError(QStringLiteral(
                       "TCustomInstrumentSignalManager.Create: a custom instrument's signals come from "
                       "the instrument of its panel; pass nil as the signal source"));
               // With the arguments last first, a[1] is the control, the constructor's first
               // parameter, and a[0] the signal source that was just found to be nil.
               return create(
                   PanelOf(VariantToComponent(a[1].Deref()), "TCustomInstrumentSignalManager.Create"));
           });
    // Options hold nothing a script reads, so any module can make them.
    Method(&TRackmerePanelOptions_Class, "Create", {}, "TObject", mkConstructor,
           [](TScriptable*, TScriptArgs) {
               // Ownership of the new object goes into the returned value; no pointer to it is
               // kept here.
               return OwnedObjectToVariant(std::make_unique<TScriptPanelOptions>());
           });
}

TScriptValue SignalManager_W() {
    return TScriptValue::Null();
}

} // namespace

void SetCustomInstrumentRuntime(const TCustomInstrumentRuntime& ARuntime) {
    // Copies the whole table, so routines left null in the argument become unavailable again and
    // are not kept from an earlier call. The methods look the table up at each call, so the change
    // also reaches scripts classes registered before it.
    Runtime() = ARuntime;
}

void Register_RT_CustomInstrument_imp() {
    const TBindingUnitStart unit("RT_CustomInstrument_imp");
    if (!unit) return;
    TBindingUnitLists& lists = ModuleBindingLists();
    BindRoutine("SignalManager", ScriptRoutine(&SignalManager_W));
    BindClassMethods();
    RegisterScriptClasses({&TCustomDesignedAreaPanel_Class, &TCustomInstrumentSignal_Class,
                           &TCustomInstrumentSignalManager_Class, &TRackmerePanelOptions_Class,
                           &TDesignedAreaPanel_Class});
    TBindingList& constants = lists.Add(QStringLiteral("RT_CustomInstrument_imp.Constants"));
    // The values must stay 0 and 1, the range InstrumentAction accepts.
    BindConstant(constants, "iaShow", 0);
    BindConstant(constants, "iaHide", 1);
}

} // namespace script_bindings
