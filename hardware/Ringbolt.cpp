// Ringbolt.so: port I/O for the parallel-port layers. On Linux the port access that a
// kernel driver granted becomes ppdev access to /dev/parportN (or the simulated ports);
// "installing the driver" is a check of that access, whose failure names what to do.
#include <dlfcn.h>

#include <QFileInfo>

#include "hardware/RingboltExports.h"
#include "hardware/RingboltLibrary.h"
#include "platform/Modules.h"

namespace {

QString ModuleFolder() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&ModuleFolder), &info) == 0 || !info.dli_fname) return QString();
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
}

// The ports are reached at the first call, inside its barrier.
hardware::TRingboltLibrary GRingbolt([] { return hardware::MakePortIO(ModuleFolder()); });

} // namespace

RACKMERE_EXPORT bool LoadIODriver() noexcept {
    return GRingbolt.LoadIODriver();
}

RACKMERE_EXPORT bool UnLoadIODriver() noexcept {
    return GRingbolt.UnLoadIODriver();
}

RACKMERE_EXPORT bool ActivateIo() noexcept {
    return GRingbolt.ActivateIo();
}

RACKMERE_EXPORT bool DeActivateIo() noexcept {
    return GRingbolt.DeActivateIo();
}

RACKMERE_EXPORT uint8_t ReadByte(uint32_t Port) noexcept {
    return GRingbolt.ReadByte(Port);
}

RACKMERE_EXPORT void WriteByte(uint32_t Port, uint32_t Value) noexcept {
    GRingbolt.WriteByte(Port, Value);
}

RACKMERE_EXPORT uint32_t InstallIODriver(uint32_t Handle) noexcept {
    return GRingbolt.InstallIODriver(Handle);
}

RACKMERE_EXPORT uint32_t UninstallIODriver(uint32_t Handle) noexcept {
    return GRingbolt.UninstallIODriver(Handle);
}

RACKMERE_EXPORT int32_t GetIOPortAddresses(uint16_t* Addresses, int32_t Capacity) noexcept {
    return GRingbolt.GetIOPortAddresses(Addresses, Capacity);
}

RACKMERE_EXPORT int32_t GetIODriverMessage(char* Buffer, int32_t Capacity) noexcept {
    return GRingbolt.GetIODriverMessage(Buffer, Capacity);
}

static_assert(std::is_same_v<decltype(&LoadIODriver), TRingbolt_LoadIODriver>);
static_assert(std::is_same_v<decltype(&UnLoadIODriver), TRingbolt_UnLoadIODriver>);
static_assert(std::is_same_v<decltype(&ActivateIo), TRingbolt_ActivateIo>);
static_assert(std::is_same_v<decltype(&DeActivateIo), TRingbolt_DeActivateIo>);
static_assert(std::is_same_v<decltype(&ReadByte), TRingbolt_ReadByte>);
static_assert(std::is_same_v<decltype(&WriteByte), TRingbolt_WriteByte>);
static_assert(std::is_same_v<decltype(&InstallIODriver), TRingbolt_InstallIODriver>);
static_assert(std::is_same_v<decltype(&UninstallIODriver), TRingbolt_UninstallIODriver>);
static_assert(std::is_same_v<decltype(&GetIOPortAddresses), TRingbolt_GetIOPortAddresses>);
static_assert(std::is_same_v<decltype(&GetIODriverMessage), TRingbolt_GetIODriverMessage>);
