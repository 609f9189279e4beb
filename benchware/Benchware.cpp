// The driver module's exported entry points and its load-time start-up. The driver table
// is empty until the drivers arrive; every export answers a status and lets no exception
// out.
#include "rtl/idl/KorvoDeviceInterfaces.h"
#include "platform/Modules.h"
#include "platform/Safecall.h"
#include "benchware/UnitStartup.h"

namespace benchware {
namespace {

// Runs the units' start-up when the module is loaded and their clean-up when it is freed.
struct TModuleLifetime {
    TModuleLifetime() { StartUnits(); }
    ~TModuleLifetime() { FinishUnits(); }
};

TModuleLifetime gModuleLifetime;

int32_t DriverCount() {
    return 0;
}

} // namespace
} // namespace benchware

RACKMERE_EXPORT HRESULT GetKorvoDriverCount(int32_t* Count) {
    return SafecallInvoke(
        E_UNEXPECTED, [&] { *Count = benchware::DriverCount(); }, Count);
}

RACKMERE_EXPORT HRESULT GetKorvoDriver(int32_t Index, IKorvoDriver** Driver) {
    // An index outside the table answers success and no driver.
    (void)Index;
    return SafecallInvoke(
        E_UNEXPECTED, [&] { *Driver = nullptr; }, Driver);
}
