#include "rtl/scriptbindings/ScriptBindings.h"

#include <set>

#include "platform/Modules.h"
#include "platform/Safecall.h"
#include "rtl/script/DCScriptRegistry.h"
#include "rtl/script/delphi/DCDelphiRunner.h"

namespace script_bindings {

namespace {

TBindingUnitLists& ModuleBindingListsAsIs() {
    static TBindingUnitLists lists;
    return lists;
}

} // namespace

TBindingUnitLists& ModuleBindingLists() {
    MakeDeferredScriptRegistrations();
    return ModuleBindingListsAsIs();
}

namespace {

std::set<QString>& StartedUnits() {
    static std::set<QString> units;
    return units;
}

} // namespace

TBindingUnitStart::TBindingUnitStart(const char* unit)
    : FUnit(QString::fromLatin1(unit))
    , FStarts(StartedUnits().insert(FUnit).second) {
    if (FStarts) BeginRegistrationRecord(FUnit);
}

TBindingUnitStart::~TBindingUnitStart() {
    if (FStarts) EndRegistrationRecord();
}

void FinishBindingUnit(const char* unit) {
    const QString name = QString::fromLatin1(unit);
    if (StartedUnits().erase(name) == 0) return;
    WithdrawRegistrations(name);
    ModuleBindingListsAsIs().RemoveUnit(name);
}

namespace {

// Every unit in its order.
#define BINDING_UNIT(f)                                                                                      \
    TBindingUnit {                                                                                           \
#f, &f                                                                                               \
    }
const TBindingUnit cBindingUnits[] = {
    BINDING_UNIT(Register_RT_Workspace_imp),
    BINDING_UNIT(Register_ClientProcs_imp),
    BINDING_UNIT(Register_RT_AbstractOutput_imp),
    BINDING_UNIT(Register_VFSAPI_imp),
    // The schematic unit comes directly before the general helpers; the names both register
    // are the schematic unit's.
    BINDING_UNIT(Register_Rt_Schematic_imp),
    BINDING_UNIT(Register_RT_Util_imp),
    // The PCB units, after the general helpers (whose names they leave in force).
    BINDING_UNIT(Register_RT_PCB_imp),
    BINDING_UNIT(Register_RT_PCBProcs_imp),
    BINDING_UNIT(Register_RT_ClientServerInterface_imp),
    BINDING_UNIT(Register_RT_ComponentConfigurator_imp),
    BINDING_UNIT(Register_RT_Shelvane_imp),
    BINDING_UNIT(Register_Rt_KorvoDevices_imp),
    BINDING_UNIT(Register_Rt_KorvoTessaplex_imp),
    BINDING_UNIT(Register_Rt_KorvoWorkspace_imp),
    BINDING_UNIT(Register_Rt_VHDLSynthesis_imp),
    BINDING_UNIT(Register_Rt_VHDL_imp),
    BINDING_UNIT(Register_Rt_AbstractFPGA_imp),
    BINDING_UNIT(Register_Rt_AlteraFPGA_imp),
    BINDING_UNIT(Register_Rt_ActelFPGA_imp),
    BINDING_UNIT(Register_Rt_XilinxFPGA_imp),
    BINDING_UNIT(Register_RT_FileUtil_imp),
    BINDING_UNIT(Register_RT_Param_imp),
    BINDING_UNIT(Register_RT_DeviceFamilies_imp),
    BINDING_UNIT(Register_ExternalForm_imp),
    BINDING_UNIT(Register_RT_Debugger_imp),
    BINDING_UNIT(Register_Rt_FlashWriterScripting_imp),
    BINDING_UNIT(Register_RT_Library_imp),
    BINDING_UNIT(Register_Rt_VarnoxLibrary_imp),
    BINDING_UNIT(Register_Rt_Supplier_imp),
    BINDING_UNIT(Register_Rt_SupplierManager_imp),
    // The PCB name tables and the general routines, ahead of the control bindings.
    BINDING_UNIT(Register_pcbtypes_wrapper_imp),
    BINDING_UNIT(Register_rtl_imp),
};

#undef BINDING_UNIT

} // namespace

std::span<const TBindingUnit> BindingUnits() {
    return cBindingUnits;
}

const TBindingUnitLists& RegisterScriptBindings() {
    for (const TBindingUnit& unit : cBindingUnits)
        unit.Register();
    return ModuleBindingLists();
}

} // namespace script_bindings

// For tests of modules loaded side by side: this module's own registry entry of a global
// routine (nullptr when it holds none).
RACKMERE_EXPORT const void* RackmereScriptBindings_FindRoutine(const char* name) noexcept {
    return ExportInvoke(static_cast<const void*>(nullptr),
                        [&]() -> const void* { return FindMethod(nullptr, QString::fromUtf8(name)); });
}

namespace {
int32_t RunScriptWith(const char* Source, TRackmereScriptRunReceiver Receive, void* Context) {
    QString output;
    QString error;
    try {
        TDelphiRunner runner(nullptr, QStringLiteral("DelphiScript"));
        runner.Output = [&](const QString& text) { output += text; };
        runner.Compile(QString::fromUtf8(Source), QString());
        runner.RunMain();
    } catch (const ECompilerError& e) {
        error = e.Text();
    } catch (const Exception& e) {
        error = e.Message();
    } catch (const std::exception& e) {
        error = QString::fromLocal8Bit(e.what());
    } catch (...) {
        error = QStringLiteral("The script failed with an unknown error");
    }
    Receive(Context, output.toUtf8().constData(), error.toUtf8().constData());
    return error.isEmpty() ? 0 : 1;
}
} // namespace

// For the same tests: runs a DelphiScript text with this module's registry and hands its
// output and error to Receive. Answers 0 when the script ran to its end, 1 when it failed
// (Receive is told why), 2 for a missing argument.
RACKMERE_EXPORT int32_t RackmereScriptBindings_RunScript(const char* Source,
                                                         TRackmereScriptRunReceiver Receive,
                                                         void* Context) noexcept {
    if (!Source || !Receive) return 2;
    return ExportInvoke(int32_t(1), [&] { return RunScriptWith(Source, Receive, Context); });
}
