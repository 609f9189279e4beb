// RT_PCB_imp: the PCB editor's interfaces for scripts, the layer record that travels
// through their layer arguments and results, the server routines, and the three array
// forms of the layer-set family that take a script's array of layer records.
#include <optional>
#include <type_traits>
#include <utility>

#include "rtl/pcb/RT_PCBApiProcs.h"
#include "rtl/pcb/RT_PCBProcs.h"
#include "rtl/script/DCClassRegistry.h"
#include "rtl/scriptbindings/PCBRecords.h"
#include "rtl/scriptbindings/ScriptBindings.h"
#include "rtl/scriptbindings/ScriptHandles.h"
#include "rtl/scriptbindings/ScriptTextMethods.h"

RACKMERE_IDL_SCRIPT_STEPS(PCBServerInterfaces)

namespace script_bindings {

namespace {

QString GetStateString_PcbObjectId_W(int32_t N) {
    return ::GetStateString_PcbObjectId(N);
}
QString ObjectKindsToString_W(TObjectSet ObjectKinds, bool Plural) {
    return ::ObjectKindsToString(ObjectKinds, Plural);
}

// The unit's own script class, for the routines whose plain names the schematic unit holds.
const TMetaClass RT_PCB_Class("RT_PCB", nullptr);

// An array form (IncludeA, ExcludeA, FactoryA, AddFilter_LayerSetA): the script's array of
// TV7_Layer record objects becomes the layer IDs the method takes; nil elements are no
// layers, anything else but a layer record refuses the call before it is made.
template <class I, class R>
void BindLayerArrayMethod(const char* name, int32_t slot, R (I::*member)(void*, int32_t)) {
    using Member = R (IInterface::*)(void*, int32_t);
    const Member call = static_cast<Member>(member);
    QString resultName;
    if constexpr (!std::is_void_v<R>) resultName = QStringLiteral("IPCB_LayerSet");
    TScriptSignature signature{{TParamDesc{QStringLiteral("IDispatch"), 4, false, true}},
                               resultName,
                               mkMethod,
                               [call](TScriptable* self, TClass, TScriptArgs args) {
                                   ScriptMarshalDetail::CheckCount(args, 1);
                                   std::vector<uint32_t> layers = LayerRecordArray(args[0]);
                                   IInterface* intf = SelfInterface(self, I::IID);
                                   void* data = layers.empty() ? nullptr : layers.data();
                                   const auto count = static_cast<int32_t>(layers.size());
                                   try {
                                       if constexpr (std::is_void_v<R>) {
                                           (intf->*call)(data, count);
                                           return TScriptValue();
                                       } else {
                                           R result = (intf->*call)(data, count);
                                           return InterfaceToVariant(
                                               platform_detail::AsIInterface(result.Get()));
                                       }
                                   } catch (const ESafecallException& e) {
                                       RaiseStatusError(e);
                                   }
                               }};
    const QString n = QString::fromLatin1(name);
    if (RegisterInterfaceMethod(ToUuid(I::IID), n, std::move(signature), ccRegister))
        NoteSlot(ToUuid(I::IID), n, slot);
}

// An options object's Export_ method writes its parameter text into the caller's buffer.
// The editor's parameter texts fit the buffer of its parameter functions, so that is the
// capacity it is given; scripts pass a string variable, which gets the text, and a longer
// text is an error that leaves the variable as it was.
template <class I> void BindExportMethod(const char* name, int32_t slot, void (I::*member)(char*)) {
    BindIntfCall<I, void, QString&>(name, slot, [member, name](I& options, QString& parameters) {
        TTextResult buffer(cPcbParameterBufferSize);
        (options.*member)(buffer.Data());
        parameters = buffer.Text(QString::fromLatin1(name));
    });
}

// The three of an options interface with layer options, from the slot of the first.
template <class I> void BindLayerOptionsExports(int32_t first) {
    BindExportMethod<I>("Export_ToParameters_GeneralOptions", first, &I::Export_ToParameters_GeneralOptions);
    BindExportMethod<I>("Export_ToParameters_LayerOptions", first + 1, &I::Export_ToParameters_LayerOptions);
    BindExportMethod<I>("Export_ToParameters_LayerOptions_Version3", first + 2,
                        &I::Export_ToParameters_LayerOptions_Version3);
}

void BindExportMethods() {
    BindExportMethod<IPCB_AbstractOptions>("Export_ToParameters", 6,
                                           &IPCB_AbstractOptions::Export_ToParameters);
    BindExportMethod<IPCB_AbstractOptions>("Export_ToParameters_Version4", 8,
                                           &IPCB_AbstractOptions::Export_ToParameters_Version4);
    BindExportMethod<IPCB_AbstractOptions>("Export_ToParameters_Version3", 10,
                                           &IPCB_AbstractOptions::Export_ToParameters_Version3);
    BindExportMethod<IPCB_DesignRuleCheckerOptions>(
        "Export_ToParameters_GeneralOptions", 34,
        &IPCB_DesignRuleCheckerOptions::Export_ToParameters_GeneralOptions);
    BindExportMethod<IPCB_DesignRuleCheckerOptions>(
        "Export_ToParameters_RulesToCheck", 35,
        &IPCB_DesignRuleCheckerOptions::Export_ToParameters_RulesToCheck);
    BindExportMethod<IPCB_DesignRuleCheckerOptions>(
        "Export_ToParameters_RulesToCheck_Version3", 36,
        &IPCB_DesignRuleCheckerOptions::Export_ToParameters_RulesToCheck_Version3);
    BindLayerOptionsExports<IPCB_InteractiveRoutingOptions>(62);
    BindLayerOptionsExports<IPCB_OutputOptions>(35);
    BindLayerOptionsExports<IPCB_PrinterOptions>(79);
}

// The hole-to-hole clearance rule and the mask sliver rule answer one GUID: each is listed
// under its own declared type only when its rule kind says it is that rule.
bool RuleOfKind(IInterface* object, TRuleKind kind) {
    InterfacePtr<IPCB_Rule> rule;
    if (!Supports(object, rule)) return false;
    try {
        return rule->GetState_RuleKind() == kind;
    } catch (const Exception&) {
        return false;
    }
}
bool IsHoleToHoleClearanceRule(IInterface* object) {
    return RuleOfKind(object, eRule_HoleToHoleClearance);
}
bool IsMinimumSolderMaskSliverRule(IInterface* object) {
    return RuleOfKind(object, eRule_MinimumSolderMaskSliver);
}

// The gaps of the second differential pairs interface take a layer either way: a number is
// a TV6_Layer for its own accessor; a TV7_Layer record object goes to the parent's accessor,
// and a nil one calls nothing (0 read, nothing written). The derived interface's names come
// first for a script, so without this the parent's record form could not be reached.
void BindDifferentialPairGaps() {
    using IParent = IPCB_DifferentialPairsRoutingRule;
    using IChild = IPCB_DifferentialPairsRoutingRule2;
    struct TGap {
        const char *Get, *Set;
        int32_t GetSlot, SetSlot;
        int32_t (IParent::*ParentGet)(uint32_t);
        int32_t (IChild::*ChildGet)(TV6_Layer);
        void (IParent::*ParentSet)(uint32_t, int32_t);
        void (IChild::*ChildSet)(TV6_Layer, int32_t);
    };
    static const TGap gaps[] = {
        {"GetState_MaxGap", "SetState_MaxGap", 169, 172, &IParent::GetState_MaxGap, &IChild::GetState_MaxGap,
         &IParent::SetState_MaxGap, &IChild::SetState_MaxGap},
        {"GetState_MinGap", "SetState_MinGap", 170, 173, &IParent::GetState_MinGap, &IChild::GetState_MinGap,
         &IParent::SetState_MinGap, &IChild::SetState_MinGap},
        {"GetState_PreferedGap", "SetState_PreferedGap", 171, 174, &IParent::GetState_PreferedGap,
         &IChild::GetState_PreferedGap, &IParent::SetState_PreferedGap, &IChild::SetState_PreferedGap},
    };
    // A number is a layer ordinal; nil, which some languages pass as 0, is no layer.
    const auto ordinalOf = [](const TScriptValue& L) -> std::optional<int32_t> {
        if (L.Kind() != TScriptValue::vkInteger && L.Kind() != TScriptValue::vkReal) return std::nullopt;
        return TScriptType<int32_t>::FromValue(L);
    };
    const auto bind = [](const char* name, int32_t slot, std::vector<TParamDesc> params, QString result,
                         TScriptAdapter call) {
        const QString n = QString::fromLatin1(name);
        if (RegisterInterfaceMethod(
                ToUuid(IChild::IID), n,
                TScriptSignature{std::move(params), std::move(result), mkMethod, std::move(call)},
                ccSafecall))
            NoteSlot(ToUuid(IChild::IID), n, slot);
    };
    const TParamDesc layer{QStringLiteral("Variant"), 16, false, true};
    const TParamDesc value{QStringLiteral("Integer"), 4, false, false};
    for (const TGap& g : gaps) {
        bind(g.Get, g.GetSlot, {layer}, QStringLiteral("Integer"),
             [g, ordinalOf](TScriptable* self, TClass, TScriptArgs args) {
                 ScriptMarshalDetail::CheckCount(args, 1);
                 auto* intf = static_cast<IChild*>(SelfInterface(self, IChild::IID));
                 try {
                     int32_t gap = 0;
                     if (const std::optional<int32_t> ordinal = ordinalOf(args[0]))
                         gap = *ordinal ? (intf->*g.ChildGet)(TV6_Layer(*ordinal)) : 0;
                     else if (const uint32_t* id = LayerRecordOf(args[0]))
                         gap = (static_cast<IParent*>(intf)->*g.ParentGet)(*id);
                     return TScriptType<int32_t>::ToValue(gap);
                 } catch (const ESafecallException& e) {
                     RaiseStatusError(e);
                 }
             });
        // The arguments come last first: the value, then the layer.
        bind(g.Set, g.SetSlot, {layer, value}, QString(),
             [g, ordinalOf](TScriptable* self, TClass, TScriptArgs args) {
                 ScriptMarshalDetail::CheckCount(args, 2);
                 auto* intf = static_cast<IChild*>(SelfInterface(self, IChild::IID));
                 const int32_t v = TScriptType<int32_t>::FromValue(args[0]);
                 try {
                     if (const std::optional<int32_t> ordinal = ordinalOf(args[1])) {
                         if (*ordinal) (intf->*g.ChildSet)(TV6_Layer(*ordinal), v);
                     } else if (const uint32_t* id = LayerRecordOf(args[1]))
                         (static_cast<IParent*>(intf)->*g.ParentSet)(*id, v);
                 } catch (const ESafecallException& e) {
                     RaiseStatusError(e);
                 }
                 return TScriptValue();
             });
    }
}

// The server's ObjectSupports: the object is a PCB object of the script or its address
// (I_ObjectAddress), the interface its GUID text or its name, as Delphi code passes an
// interface type where a GUID is asked. nil for either gives nil, as does an object that does
// not support the interface.
TGUID ScriptInterfaceId(const TScriptValue& AValue) {
    const QString text = AValue.AsText().trimmed();
    if (text.startsWith(u'{')) {
        try {
            return TGUID::FromString(text);
        } catch (const Exception&) {
        }
    } else if (const TRegisteredIntfInfo* info = FindInterfaceByName(text)) {
        return TGUID::FromString(info->IID().toString(QUuid::WithBraces));
    }
    throw EScriptError(
        QStringLiteral("ObjectSupports: \"%1\" is neither an interface's GUID nor its name").arg(text));
}

void BindObjectSupports() {
    TScriptSignature signature{
        {TParamDesc{QStringLiteral("Pointer"), 4}, TParamDesc{QStringLiteral("IDispatch"), 4, false, true}},
        QStringLiteral("IInterface"),
        mkMethod,
        [](TScriptable* self, TClass, TScriptArgs args) {
            ScriptMarshalDetail::CheckCount(args, 2);
            // The arguments come last first.
            const TScriptValue object = args[1].Deref();
            const TScriptValue iidValue = args[0].Deref();
            if (object.IsNil() || iidValue.IsNil()) return TScriptValue::Null();
            const TGUID iid = ScriptInterfaceId(iidValue);
            InterfacePtr<IInterface> found;
            if (object.Kind() == TScriptValue::vkInteger) {
                auto* server = static_cast<IPCB_ServerInterface*>(SelfInterface(self, IPCB_ServerInterface::IID));
                try {
                    found = server->ObjectSupports(reinterpret_cast<void*>(HandleArgument(object)), iid);
                } catch (const ESafecallException& e) {
                    RaiseStatusError(e);
                }
            } else {
                const InterfacePtr<IInterface> given =
                    InterfacePtr<IInterface>::Adopt(VariantToInterface(object, IInterface::IID));
                void* answer = nullptr;
                if (given && given->QueryInterface(iid, &answer) == 0 && answer) {
                    found = InterfacePtr<IInterface>(static_cast<IInterface*>(answer));
                    static_cast<IInterface*>(answer)->_Release();
                }
            }
            return InterfaceToVariant(found.Get());
        }};
    const QString name = QStringLiteral("ObjectSupports");
    if (RegisterInterfaceMethod(ToUuid(IPCB_ServerInterface::IID), name, std::move(signature), ccSafecall))
        NoteSlot(ToUuid(IPCB_ServerInterface::IID), name, 24);
}

} // namespace

void Register_RT_PCB_imp() {
    const TBindingUnitStart unit("RT_PCB_imp");
    if (!unit) return;
    TBindingUnitLists& lists = ModuleBindingLists();
    ScriptTypes_PCBServerInterfaces();
    TBindingList& records = lists.Add(QStringLiteral("RT_PCB_imp.Records"));
    ScriptRecords_PCBServerInterfaces(records);
    BindLayerRecord(records);
    BindRoutine("PCBServer", ScriptRoutine(&::PCBServer));
    BindRoutine("TracegateServer", ScriptRoutine(&::TracegateServer));
    BindRoutine("GetStateString_PcbObjectId", ScriptRoutine(&GetStateString_PcbObjectId_W));
    // The schematic unit's routines of these names come first and stay in force; the PCB
    // kinds' forms are RT_PCB.ObjectKindsToString and RT_PCB.StringToObjectKinds.
    BindUnitRoutine(&RT_PCB_Class, "ObjectKindsToString", ScriptRoutine(&ObjectKindsToString_W));
    BindUnitRoutine(&RT_PCB_Class, "StringToObjectKinds", ScriptRoutine(&::StringToObjectKinds));
    RegisterScriptClasses({&RT_PCB_Class});
    BindLayerArrayMethod<IPCB_LayerSet>("IncludeA", 7, &IPCB_LayerSet::IncludeA);
    BindLayerArrayMethod<IPCB_LayerSet>("ExcludeA", 10, &IPCB_LayerSet::ExcludeA);
    BindLayerArrayMethod<IPCB_LayerSetUtils>("FactoryA", 5, &IPCB_LayerSetUtils::FactoryA);
    BindLayerArrayMethod<IPCB_AbstractIterator>("AddFilter_LayerSetA", 11,
                                                &IPCB_AbstractIterator::AddFilter_LayerSetA);
    DeclaredTypeTests()[ToUuid(IPCB_HoleToHoleClearanceRule::IID)] = &IsHoleToHoleClearanceRule;
    DeclaredTypeTests()[ToUuid(cMinimumSolderMaskSliverRuleTypeId)] = &IsMinimumSolderMaskSliverRule;
    BindDifferentialPairGaps();
    ScriptMethods_PCBServerInterfaces();
    BindExportMethods();
    BindObjectSupports();
    // The plotter's polygon callback (APoly: Pointer): a script procedure may stand for one.
    RegisterEventType(
        QStringLiteral("TPlotPolygonProc"),
        TScriptSignature{{TParamDesc{QStringLiteral("Pointer"), 8, false, false}}, {}, mkMethod, {}});
    ScriptConstants_PCBServerInterfaces(lists.Add(QStringLiteral("RT_PCB_imp.Constants")));
    ScriptProperties_PCBServerInterfaces();
}

} // namespace script_bindings
