// What Plugwright.so's exports do, one method per export, over a driver installer made at
// the first call. Every method is an exception barrier: a fault inside (the helper, the
// caller's own call-backs) answers the export's failure value and reaches the safecall
// hook, never the caller.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "hardware/DriverInstaller.h"

namespace hardware {

class TPlugwrightLibrary {
public:
    using TCallback = void (*)();
    using TMessageCallback = void (*)(const char16_t* Text);
    using TMakeInstaller = std::function<std::unique_ptr<TDriverInstaller>()>;
    explicit TPlugwrightLibrary(TMakeInstaller MakeInstaller);

    // Non-zero (-1) for success or yes, 0 otherwise.
    int32_t UninstallOldVarnoxUSBJTAGDrivers(TCallback OnBegin, TCallback OnEnd,
                                             TMessageCallback OnMessage) noexcept;
    int32_t InstallLatestVarnoxUSBJTAGDriver(TCallback OnBegin, TCallback OnEnd,
                                             TMessageCallback OnMessage) noexcept;
    int32_t IsLatestVarnoxUSBJTAGDriverInstalled() noexcept;
    // 0 for success, 1602 otherwise.
    uint32_t InstallLatestVarnoxUSBJTAGDriverMSI(uint32_t Handle) noexcept;
    uint32_t UninstallLatestVarnoxUSBJTAGDriverMSI(uint32_t Handle) noexcept;

private:
    TDriverInstaller& Installer();

    TMakeInstaller FMakeInstaller;
    std::unique_ptr<TDriverInstaller> FInstaller;
};

} // namespace hardware
