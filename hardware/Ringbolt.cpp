// Ringbolt.so: port I/O for the parallel-port layers. On Linux the port access that a
// kernel driver granted becomes ppdev access to /dev/parportN (or the simulated ports);
// "installing the driver" is a check of that access, whose failure names what to do.
#include <dlfcn.h>

#include <cstring>
#include <memory>

#include <QFileInfo>

#include "hardware/PortIO.h"
#include "hardware/RingboltExports.h"
#include "platform/Modules.h"

namespace {

QString ModuleFolder() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&ModuleFolder), &info) == 0 || !info.dli_fname) return QString();
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
}

struct TRingbolt {
    std::unique_ptr<hardware::TPortIO> IO = hardware::MakePortIO(ModuleFolder());
    // Why the last check failed, for the caller to show once; the ports stay out of use.
    QString Message;

    bool Check() {
        const bool ok = IO->Check();
        Message = ok ? QString() : IO->Message();
        return ok;
    }
};

TRingbolt& Ringbolt() {
    static TRingbolt ringbolt;
    return ringbolt;
}

} // namespace

RACKMERE_EXPORT bool LoadIODriver() {
    return Ringbolt().Check();
}

RACKMERE_EXPORT bool UnLoadIODriver() {
    return true;
}

RACKMERE_EXPORT bool ActivateIo() {
    return Ringbolt().IO->Activate();
}

RACKMERE_EXPORT bool DeActivateIo() {
    Ringbolt().IO->Deactivate();
    return true;
}

RACKMERE_EXPORT uint8_t ReadByte(uint32_t Port) {
    return Ringbolt().IO->ReadByte(Port);
}

RACKMERE_EXPORT void WriteByte(uint32_t Port, uint32_t Value) {
    Ringbolt().IO->WriteByte(Port, Value);
}

RACKMERE_EXPORT uint32_t InstallIODriver(uint32_t Handle) {
    (void)Handle;
    return Ringbolt().Check() ? 0u : 1602u;
}

RACKMERE_EXPORT uint32_t UninstallIODriver(uint32_t Handle) {
    (void)Handle;
    return 0;
}

RACKMERE_EXPORT int32_t GetIOPortAddresses(uint16_t* Addresses, int32_t Capacity) {
    const std::vector<uint16_t> addresses = Ringbolt().IO->Addresses();
    for (int32_t i = 0; i < Capacity && size_t(i) < addresses.size(); ++i)
        Addresses[i] = addresses[size_t(i)];
    return static_cast<int32_t>(addresses.size());
}

RACKMERE_EXPORT int32_t GetIODriverMessage(char* Buffer, int32_t Capacity) {
    const QByteArray text = Ringbolt().Message.toUtf8();
    if (Buffer && Capacity > 0) {
        const int32_t n = std::min<int32_t>(Capacity - 1, int32_t(text.size()));
        std::memcpy(Buffer, text.constData(), size_t(n));
        Buffer[n] = '\0';
    }
    return static_cast<int32_t>(text.size());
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
