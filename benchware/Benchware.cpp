// The driver module's exported entry points and its load-time start-up. Every export
// answers a status and lets no exception out.
#include "benchware/framework/KorvoDriverTable.h"
#include "benchware/ProcessorForms/Manage_KorvoDebuggerPanels.h"
#include "benchware/UnitStartup.h"
#include "platform/Modules.h"
#include "platform/Safecall.h"
#include "rtl/idl/KorvoDeviceInterfaces.h"

namespace benchware {
namespace {

// Runs the units' start-up when the module is loaded and their clean-up when it is freed.
// The JTAG library that loads the module gets the processors' debugger panels from it
// while it is loaded.
struct TModuleLifetime {
    TModuleLifetime() {
        StartUnits();
        InstallDebuggerPanels();
    }
    ~TModuleLifetime() {
        UninstallDebuggerPanels();
        FinishUnits();
    }
};

TModuleLifetime gModuleLifetime;

} // namespace
} // namespace benchware

RACKMERE_EXPORT HRESULT GetKorvoDriverCount(int32_t* Count) noexcept {
    return SafecallInvoke(
        E_UNEXPECTED, [&] { *Count = benchware::KorvoDriverCount(); }, Count);
}

RACKMERE_EXPORT HRESULT GetKorvoDriver(int32_t Index, IKorvoDriver** Driver) noexcept {
    // An index outside the table answers success and no driver.
    return SafecallInvoke(
        E_UNEXPECTED, [&] { *Driver = benchware::KorvoDriverAt(Index); }, Driver);
}
