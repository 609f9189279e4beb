// Stands in for the USB JTAG driver installer Plugwright: each export answers a scripted
// result, calls the installer call-backs as the real one does, and counts its calls.
#include <QString>

#include "rtl/device/Rt_KorvoDeviceExports.h"
#include "platform/Modules.h"

namespace {

int32_t FResult = -1;
QString FMessage;
int32_t FCallCount = 0;

int32_t RunInstaller(TPlugwrightProc BeginProc, TPlugwrightProc EndProc, TPlugwrightMessageProc MessageProc) {
    ++FCallCount;
    if (BeginProc) BeginProc();
    if (MessageProc) MessageProc(reinterpret_cast<const char16_t*>(FMessage.utf16()));
    if (EndProc) EndProc();
    return FResult;
}

} // namespace

RACKMERE_EXPORT int32_t InstallLatestVarnoxUSBJTAGDriver(TPlugwrightProc BeginProc, TPlugwrightProc EndProc,
                                                         TPlugwrightMessageProc MessageProc) {
    return RunInstaller(BeginProc, EndProc, MessageProc);
}

RACKMERE_EXPORT int32_t UninstallOldVarnoxUSBJTAGDrivers(TPlugwrightProc BeginProc, TPlugwrightProc EndProc,
                                                         TPlugwrightMessageProc MessageProc) {
    return RunInstaller(BeginProc, EndProc, MessageProc);
}

RACKMERE_EXPORT int32_t IsLatestVarnoxUSBJTAGDriverInstalled() {
    ++FCallCount;
    return FResult;
}

// Test controls: the value every export answers (-1 by default) and the message handed to
// the message call-back (empty by default).
RACKMERE_EXPORT void FakePlugwright_SetResult(int32_t Result) {
    FResult = Result;
}
RACKMERE_EXPORT void FakePlugwright_SetMessage(const char* Message) {
    FMessage = QString::fromUtf8(Message);
}
RACKMERE_EXPORT int32_t FakePlugwright_CallCount() {
    return FCallCount;
}
