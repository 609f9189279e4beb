// RT_PCB_imp: the PCB editor's interfaces for scripts, the layer record that travels
// through their layer arguments and results, the server routines, and the three array
// forms of the layer-set family that take a script's array of layer records.
#include <utility>

#include "rtl/pcb/RT_PCBProcs.h"
#include "rtl/scriptbindings/PCBRecords.h"
#include "rtl/scriptbindings/ScriptBindings.h"

RACKMERE_IDL_SCRIPT_STEPS(PCBServerInterfaces)

namespace script_bindings {

namespace {

QString GetStateString_PcbObjectId_W(int32_t N) {
    return ::GetStateString_PcbObjectId(N);
}
QString ObjectKindsToString_W(TObjectSet ObjectKinds, bool Plural) {
    return ::ObjectKindsToString(ObjectKinds, Plural);
}

// An array form (IncludeA, ExcludeA, FactoryA): the script's array of TV7_Layer record
// objects becomes the layer IDs the method takes; nil elements are no layers, anything
// else but a layer record refuses the call before it is made.
template <class I>
void BindLayerArrayMethod(const char* name, int32_t slot,
                          InterfacePtr<IPCB_LayerSet> (I::*member)(void*, int32_t)) {
    using Member = InterfacePtr<IPCB_LayerSet> (IInterface::*)(void*, int32_t);
    const Member call = static_cast<Member>(member);
    TScriptSignature signature{{TParamDesc{QStringLiteral("IDispatch"), 4, false, true}},
                               QStringLiteral("IPCB_LayerSet"),
                               mkMethod,
                               [call](TScriptable* self, TClass, TScriptArgs args) {
                                   ScriptMarshalDetail::CheckCount(args, 1);
                                   std::vector<uint32_t> layers = LayerRecordArray(args[0]);
                                   IInterface* intf = SelfInterface(self, I::IID);
                                   InterfacePtr<IPCB_LayerSet> result =
                                       (intf->*call)(layers.empty() ? nullptr : layers.data(),
                                                     static_cast<int32_t>(layers.size()));
                                   return InterfaceToVariant(platform_detail::AsIInterface(result.Get()));
                               }};
    const QString n = QString::fromLatin1(name);
    if (RegisterInterfaceMethod(ToUuid(I::IID), n, std::move(signature), ccRegister))
        NoteSlot(ToUuid(I::IID), n, slot);
}

} // namespace

void Register_RT_PCB_imp() {
    static bool done = false;
    if (std::exchange(done, true)) return;
    TBindingUnitLists& lists = ModuleBindingLists();
    ScriptTypes_PCBServerInterfaces();
    TBindingList& records = lists.Add(QStringLiteral("RT_PCB_imp.Records"));
    ScriptRecords_PCBServerInterfaces(records);
    BindLayerRecord(records);
    BindRoutine("PCBServer", ScriptRoutine(&::PCBServer));
    BindRoutine("TracegateServer", ScriptRoutine(&::TracegateServer));
    BindRoutine("GetStateString_PcbObjectId", ScriptRoutine(&GetStateString_PcbObjectId_W));
    // The schematic unit's routines of these names come first and stay in force.
    BindRoutine("ObjectKindsToString", ScriptRoutine(&ObjectKindsToString_W));
    BindRoutine("StringToObjectKinds", ScriptRoutine(&::StringToObjectKinds));
    BindLayerArrayMethod<IPCB_LayerSet>("IncludeA", 7, &IPCB_LayerSet::IncludeA);
    BindLayerArrayMethod<IPCB_LayerSet>("ExcludeA", 10, &IPCB_LayerSet::ExcludeA);
    BindLayerArrayMethod<IPCB_LayerSetUtils>("FactoryA", 5, &IPCB_LayerSetUtils::FactoryA);
    ScriptMethods_PCBServerInterfaces();
    ScriptConstants_PCBServerInterfaces(lists.Add(QStringLiteral("RT_PCB_imp.Constants")));
    ScriptProperties_PCBServerInterfaces();
}

} // namespace script_bindings
