// Plugwright.so: installs, checks and removes the USB cable's driver package (a udev rules
// file) through the helper program beside it.
#include <dlfcn.h>

#include <QDir>
#include <QFileInfo>

#include "hardware/PlugwrightLibrary.h"
#include "platform/Modules.h"

namespace {

using TCallback = hardware::TPlugwrightLibrary::TCallback;
using TMessageCallback = hardware::TPlugwrightLibrary::TMessageCallback;

QString ProgramFolder() {
    // The host's folder; the module itself lies in its System folder.
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&ProgramFolder), &info) == 0 || !info.dli_fname) return QString();
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absoluteDir().absolutePath() +
           QStringLiteral("/..");
}

// The installer is made at the first call, inside its barrier.
hardware::TPlugwrightLibrary GPlugwright([] {
    return std::make_unique<hardware::TDriverInstaller>(QDir::cleanPath(ProgramFolder()));
});

} // namespace

RACKMERE_EXPORT int32_t UninstallOldVarnoxUSBJTAGDrivers(TCallback OnBegin, TCallback OnEnd,
                                                         TMessageCallback OnMessage) noexcept {
    return GPlugwright.UninstallOldVarnoxUSBJTAGDrivers(OnBegin, OnEnd, OnMessage);
}

RACKMERE_EXPORT int32_t InstallLatestVarnoxUSBJTAGDriver(TCallback OnBegin, TCallback OnEnd,
                                                         TMessageCallback OnMessage) noexcept {
    return GPlugwright.InstallLatestVarnoxUSBJTAGDriver(OnBegin, OnEnd, OnMessage);
}

RACKMERE_EXPORT int32_t IsLatestVarnoxUSBJTAGDriverInstalled() noexcept {
    return GPlugwright.IsLatestVarnoxUSBJTAGDriverInstalled();
}

RACKMERE_EXPORT uint32_t InstallLatestVarnoxUSBJTAGDriverMSI(uint32_t Handle) noexcept {
    return GPlugwright.InstallLatestVarnoxUSBJTAGDriverMSI(Handle);
}

RACKMERE_EXPORT uint32_t UninstallLatestVarnoxUSBJTAGDriverMSI(uint32_t Handle) noexcept {
    return GPlugwright.UninstallLatestVarnoxUSBJTAGDriverMSI(Handle);
}
