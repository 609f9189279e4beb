// What Ringbolt.so's exports do, one method per export, over a port I/O layer made at the
// first call. Every method is an exception barrier: a fault inside answers the export's
// failure value and reaches the safecall hook, never the caller.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include <QString>

#include "hardware/PortIO.h"

namespace hardware {

// The per-user option that stops the offer to set up port access.
inline const QString cDontAskToInstallDriver = QStringLiteral("DontAskToInstallDriver");

class TRingboltLibrary {
public:
    using TMakePortIO = std::function<std::unique_ptr<TPortIO>()>;
    explicit TRingboltLibrary(TMakePortIO MakeIO);

    // Whether the offer to set up access is made: the option is not stored.
    static bool ShouldAskToInstallDriver();
    static void SetDontAskToInstallDriver();

    bool LoadIODriver() noexcept;
    bool UnLoadIODriver() noexcept;
    bool ActivateIo() noexcept;
    bool DeActivateIo() noexcept;
    // 0xFF when the port cannot be read.
    uint8_t ReadByte(uint32_t Port) noexcept;
    void WriteByte(uint32_t Port, uint32_t Value) noexcept;
    uint32_t InstallIODriver(uint32_t Handle) noexcept;
    uint32_t UninstallIODriver(uint32_t Handle) noexcept;
    // -1 when the ports cannot be listed.
    int32_t GetIOPortAddresses(uint16_t* Addresses, int32_t Capacity) noexcept;
    int32_t GetIODriverMessage(char* Buffer, int32_t Capacity) noexcept;

private:
    TPortIO& IO();
    bool Check();
    bool AskToInstallDriver();

    TMakePortIO FMakeIO;
    std::unique_ptr<TPortIO> FIO;
    // Why the last check failed, for the caller to show once; the ports stay out of use.
    QString FMessage;
    // Cleared by the first failed load: the offer is made at most once per process.
    bool FFirstFailure = true;
};

} // namespace hardware
