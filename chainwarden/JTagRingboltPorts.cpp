/*
 * Binds six routines of the port I/O library once per process, then loads and activates its
 * driver, asks for the port addresses and tests each of them. A port that passes keeps the
 * library's read and write routines, so the library stays loaded. A failure leaves the list empty
 * and puts a text in Message.
 */
#include "chainwarden/JTagRingboltPorts.h"

#include <dlfcn.h>

#include <QFileInfo>

#include "hardware/RingboltExports.h"
#include "platform/Modules.h"

namespace chainwarden {

namespace {

// After construction either Module is set and all six pointers are valid, or Module is null and
// Error holds the reason, so testing Module is enough.
struct TRingboltBinding {
    HMODULE Module = nullptr;
    QString Error;
    TRingbolt_LoadIODriver Load = nullptr;
    TRingbolt_ActivateIo Activate = nullptr;
    TRingbolt_ReadByte Read = nullptr;
    TRingbolt_WriteByte Write = nullptr;
    TRingbolt_GetIOPortAddresses Addresses = nullptr;
    TRingbolt_GetIODriverMessage Message = nullptr;

    explicit TRingboltBinding(const QString& Folder) {
        const QString path = Folder + '/' + QString::fromLatin1(hardware::RingboltModuleName);
        Module = LoadLibrary(path);
        if (!Module) {
            Error =
                QStringLiteral("The port I/O library %1 cannot be loaded: %2").arg(path, LastModuleError());
            return;
        }
        Load = reinterpret_cast<TRingbolt_LoadIODriver>(GetProcAddress(Module, "LoadIODriver"));
        Activate = reinterpret_cast<TRingbolt_ActivateIo>(GetProcAddress(Module, "ActivateIo"));
        Read = reinterpret_cast<TRingbolt_ReadByte>(GetProcAddress(Module, "ReadByte"));
        Write = reinterpret_cast<TRingbolt_WriteByte>(GetProcAddress(Module, "WriteByte"));
        Addresses =
            reinterpret_cast<TRingbolt_GetIOPortAddresses>(GetProcAddress(Module, "GetIOPortAddresses"));
        Message =
            reinterpret_cast<TRingbolt_GetIODriverMessage>(GetProcAddress(Module, "GetIODriverMessage"));
        if (!Load || !Activate || !Read || !Write || !Addresses || !Message) {
            Error = QStringLiteral("The port I/O library %1 lacks its exports.").arg(path);
            // With Module cleared, a partly bound library is treated like one that did not load,
            // and no null routine gets called.
            Module = nullptr;
        }
    }

    QString DriverMessage() const {
        // The zero fill makes the result an empty string when the library writes nothing.
        char buffer[1024] = {};
        Message(buffer, sizeof buffer);
        return QString::fromUtf8(buffer);
    }
};

} // namespace

QString ChainwardenFolder() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&ChainwardenFolder), &info) == 0 || !info.dli_fname) return QString();
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
}

std::vector<std::unique_ptr<TParallelPortAccess>> RingboltParallelPorts(const QString& Folder,
                                                                        QString& Message) {
    // Bound once and kept: the ports hand out its routines.
    static TRingboltBinding binding(Folder);
    std::vector<std::unique_ptr<TParallelPortAccess>> ports;
    // A failed binding is kept too: later calls give the same Error without a new attempt,
    // whatever Folder they pass.
    if (!binding.Module) {
        Message = binding.Error;
        return ports;
    }
    if (!binding.Load() || !binding.Activate()) {
        Message = binding.DriverMessage();
        return ports;
    }
    uint16_t addresses[16] = {};
    // The clamp keeps the loop inside the array should the library report more than 16 addresses;
    // zero or less skips the loop.
    const int32_t count = std::min<int32_t>(binding.Addresses(addresses, 16), 16);
    for (int32_t i = 0; i < count; ++i) {
        auto port = std::make_unique<TByteIOParallelPort>(addresses[i], binding.Read, binding.Write);
        bool passed = true;
        // 0x55 is 01010101 and 0xAA is 10101010, so together they demand both a 0 and a 1 from
        // each data bit; an address that reads 0xFF throughout fails at the first value.
        for (const uint8_t value : {0x55, 0xAA}) {
            port->WriteData(value);
            passed = passed && binding.Read(addresses[i]) == value;
        }
        if (passed) ports.push_back(std::move(port));
    }
    if (ports.empty()) Message = QStringLiteral("No parallel port passed the data-register test.");
    return ports;
}

} // namespace chainwarden
