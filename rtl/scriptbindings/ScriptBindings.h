// The binding units of a module: each publishes one runtime unit to scripts under the
// runtime unit's name with "_imp" behind. Each registers into the module's own registry
// (every module links its own copy of the runtime), once; a module calls them from its
// start-up (each unit at its place among the module's units, or all in their order
// through RegisterScriptBindings), never from a static initialiser.
#pragma once

#include <map>
#include <memory>
#include <span>

#include <QString>

#include "rtl/script/DCScriptRegistry.h"
#include "rtl/scriptbindings/ScriptBindingFrame.h"

namespace script_bindings {

// The unit lists of the module's binding units by "<Unit>.<Procedure>": what each
// registration procedure got back from the registry (nullptr for a refused name).
class TBindingUnitLists {
public:
    TBindingList& Add(const QString& name) { return FLists[name]; }
    // nullptr when no unit made the list.
    const TBindingList* Find(const QString& name) const {
        auto it = FLists.find(name);
        return it == FLists.end() ? nullptr : &it->second;
    }
    // Frees the lists of the unit ("<Unit>." and the procedure's name).
    void RemoveUnit(const QString& unit) {
        const QString prefix = unit + u'.';
        for (auto it = FLists.lower_bound(prefix); it != FLists.end() && it->first.startsWith(prefix);)
            it = FLists.erase(it);
    }

private:
    std::map<QString, TBindingList> FLists;
};

// A plain routine (kind 0, or the signature's own kind).
inline const void* BindRoutine(const char* name, TScriptSignature signature) {
    return RegisterMethodAs(nullptr, QString::fromLatin1(name), std::move(signature));
}

// A routine whose plain name another unit of the module registers first (the first
// registration of a name is the one in force): the plain registration is still made, and
// the routine is also a class function of the unit's script class, so a script reaches this
// unit's form by naming the unit (RT_PCBProcs.CoordUnitToString).
inline const void* BindUnitRoutine(TClass unit, const char* name, TScriptSignature signature) {
    TScriptSignature qualified = signature;
    qualified.Kind = mkClassMethod;
    qualified.DirectCall = nullptr;
    qualified.DirectTarget = nullptr;
    RegisterMethodAs(unit, QString::fromLatin1(name), std::move(qualified));
    return BindRoutine(name, std::move(signature));
}

// A routine's signature as a class's constructor (kind 3): the routine makes the object.
inline TScriptSignature AsConstructor(TScriptSignature signature) {
    signature.Kind = mkConstructor;
    return signature;
}

// This module's unit lists.
TBindingUnitLists& ModuleBindingLists();

// Each binding unit's registration; it runs once per module, a second call does nothing.
void Register_RT_Workspace_imp();
void Register_Rt_Schematic_imp();
void Register_ClientProcs_imp();
void Register_RT_AbstractOutput_imp();
void Register_VFSAPI_imp();
void Register_RT_Util_imp();
void Register_RT_ClientServerInterface_imp();
void Register_RT_FileUtil_imp();
void Register_RT_Param_imp();
void Register_RT_DeviceFamilies_imp();
void Register_ExternalForm_imp();
void Register_RT_Library_imp();
void Register_Rt_VarnoxLibrary_imp();
void Register_RT_ComponentConfigurator_imp();
void Register_RT_Shelvane_imp();
void Register_Rt_KorvoDevices_imp();
void Register_Rt_KorvoTessaplex_imp();
void Register_Rt_KorvoWorkspace_imp();
void Register_Rt_VHDLSynthesis_imp();
void Register_RT_Debugger_imp();
void Register_Rt_Supplier_imp();
void Register_Rt_SupplierManager_imp();
void Register_Rt_FlashWriterScripting_imp();
void Register_Rt_VHDL_imp();
void Register_Rt_AbstractFPGA_imp();
void Register_Rt_AlteraFPGA_imp();
void Register_Rt_ActelFPGA_imp();
void Register_Rt_XilinxFPGA_imp();
// The PCB units and the general routines that complete the others' registrations.
void Register_RT_PCB_imp();
void Register_RT_PCBProcs_imp();
void Register_pcbtypes_wrapper_imp();
void Register_rtl_imp();
// IClient.StopServer, refusing the module that runs the calling script; registered by the
// first unit that publishes IClient's methods.
void BindStopServer();

// The digital-I/O, custom instrument and memory instrument units, which the scripting
// plug-in and the driver module both carry.
void Register_RT_BaseDIO_imp();
void Register_RT_CustomInstrument_imp();
void Register_RT_Digital_IO_imp();
void Register_RT_MemoryInstrument_imp();
// The instrument widget units (controls/ControlBindings.h) and the four above, in order.
void RegisterInstrumentBindings();

// Runs every unit in their order (the ones run already are left out). Answers the
// module's unit lists.
const TBindingUnitLists& RegisterScriptBindings();
// The units RegisterScriptBindings runs, in their order, by the names of their procedures.
struct TBindingUnit {
    const char* Name;
    void (*Register)();
};
std::span<const TBindingUnit> BindingUnits();
// Queues every unit in their order with its names, as the build lists them (the tool
// ScriptBindingNames writes this routine into rtl_scriptbindings_index): a unit is made when
// a script first names what it holds, after the units before it that share a name with it,
// and a name no unit holds makes none (DeferScriptRegistrations).
void DeferScriptBindings();
// Each unit's names and the units it follows, the control bindings last.
std::span<const TScriptRegistrationIndex> BindingUnitIndex();

} // namespace script_bindings

// For tests of modules loaded side by side: the receiver of a script run in one module's
// own registry, with what the script wrote and the error it ended with (empty when it ran
// to its end), both UTF-8.
using TRackmereScriptRunReceiver = void (*)(void* Context, const char* Output, const char* Error);
