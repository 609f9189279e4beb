/*
 * Reads and writes parallel-port registers by I/O address, over ppdev handles or over functions
 * loaded from the simulator module; MakePortIO picks one of the two. For real ports, List finds
 * the candidates, Check only tries to open them, and Activate opens and claims them into FClaimed.
 * Reads and writes look the address up in FClaimed, so before Activate, and after Deactivate, they
 * reach no real port. Reasons for a failure are left in FMessage for the caller to fetch.
 */
#include "hardware/PortIO.h"

#include <fcntl.h>
#include <linux/parport.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "platform/Modules.h"
#include "sim/TessaplexSimExports.h"

namespace hardware {

QString PortAccessAdvice(const QString& Device, int Error) {
    if (Error == EACCES || Error == EPERM)
        return QStringLiteral(
                   "Access to the parallel port %1 is denied. Add your user to the group \"lp\" "
                   "(sudo usermod -aG lp $USER, then log in again), or install a udev rule giving "
                   "your user access to it (KERNEL==\"parport[0-9]*\", GROUP=\"lp\", MODE=\"0660\").")
            .arg(Device);
    // ENOENT means that the device file is absent, ENXIO and ENODEV that no device answers behind
    // it. The same advice serves all three.
    if (Error == ENOENT || Error == ENXIO || Error == ENODEV)
        return QStringLiteral("The parallel port %1 has no device: load the kernel module \"ppdev\" "
                              "(sudo modprobe ppdev).")
            .arg(Device);
    return QStringLiteral("The parallel port %1 cannot be opened: %2.")
        .arg(Device, QString::fromLocal8Bit(std::strerror(Error)));
}

// ---------------------------------------------------------------------------------------
// ppdev

TPpdevPortIO::TPpdevPortIO(QString ProcRoot, QString DevRoot)
    : FProcRoot(std::move(ProcRoot))
    , FDevRoot(std::move(DevRoot)) {}

TPpdevPortIO::~TPpdevPortIO() {
    // An owner that never called Deactivate must not leave ports claimed; after an explicit
    // Deactivate the list is empty and this does nothing.
    Deactivate();
}

std::vector<TPpdevPortIO::TPort> TPpdevPortIO::List() {
    std::vector<TPort> ports;
    // The order is by name as text, so parport10 comes before parport2. Activate and Addresses
    // keep this order.
    const QStringList names = QDir(FProcRoot).entryList({QStringLiteral("parport*")}, QDir::Dirs, QDir::Name);
    for (const QString& name : names) {
        QFile file(FProcRoot + '/' + name + QStringLiteral("/base-addr"));
        if (!file.open(QIODevice::ReadOnly)) continue;
        // "888\t1912": the first number is the base address.
        bool ok = false;
        // An empty file yields no parts; value(0) is then an empty string, toUInt clears ok, and
        // the port is skipped.
        const uint32_t base = QString::fromLatin1(file.readAll())
                                  .split(QRegularExpression("\\s+"), Qt::SkipEmptyParts)
                                  .value(0)
                                  .toUInt(&ok);
        // Base has 16 bits. Without the upper limit 0x10378 would be cut to 0x378 and pass for
        // another port; 888, which is 0x378, is kept.
        if (!ok || base == 0 || base > 0xFFFF) continue;
        ports.push_back({FDevRoot + '/' + name, uint16_t(base), -1});
    }
    return ports;
}

// Stricter than Activate in one way and milder in another: a single port that cannot be opened
// fails the whole check, but no port is claimed, so one that another program holds still passes
// here.
bool TPpdevPortIO::Check() {
    const std::vector<TPort> ports = List();
    // Set on both outcomes, since callers use it to tell a computer without ports from one where
    // access is refused.
    FNoPort = ports.empty();
    if (ports.empty()) {
        FMessage = QStringLiteral("This computer has no parallel port.");
        return false;
    }
    for (const TPort& port : ports) {
        const int handle = ::open(QFile::encodeName(port.Device).constData(), O_RDWR | O_CLOEXEC);
        if (handle < 0) {
            FMessage = PortAccessAdvice(port.Device, errno);
            return false;
        }
        ::close(handle);
    }
    FMessage.clear();
    return true;
}

bool TPpdevPortIO::Activate() {
    // Claims from an earlier call go first. Otherwise the ports would stand in FClaimed twice, and
    // this process would compete with its own claim.
    Deactivate();
    // The loop works on a copy, which enters FClaimed only once it is open and claimed; a port
    // that fails is left out and the next one is tried.
    for (TPort port : List()) {
        port.Handle = ::open(QFile::encodeName(port.Device).constData(), O_RDWR | O_CLOEXEC);
        if (port.Handle < 0) {
            FMessage = PortAccessAdvice(port.Device, errno);
            continue;
        }
        if (::ioctl(port.Handle, PPCLAIM) != 0) {
            FMessage = QStringLiteral("The parallel port %1 is in use by another program.").arg(port.Device);
            ::close(port.Handle);
            continue;
        }
        FClaimed.push_back(port);
    }
    // One claimed port is enough for success. FMessage may still name the last port that failed.
    return !FClaimed.empty();
}

void TPpdevPortIO::Deactivate() {
    for (TPort& port : FClaimed) {
        ::ioctl(port.Handle, PPRELEASE);
        ::close(port.Handle);
    }
    // Emptying the list makes a second call harmless: no handle is released or closed twice.
    FClaimed.clear();
}

std::vector<uint16_t> TPpdevPortIO::Addresses() {
    std::vector<uint16_t> addresses;
    for (const TPort& port : FClaimed)
        addresses.push_back(port.Base);
    return addresses;
}

// Each port covers three addresses: base 0x378 answers for 0x378 to 0x37A. The pointer leads into
// FClaimed and is good only until the next Activate or Deactivate.
TPpdevPortIO::TPort* TPpdevPortIO::Find(uint32_t Port) {
    for (TPort& port : FClaimed)
        if (Port >= port.Base && Port <= port.Base + 2u) return &port;
    return nullptr;
}

uint8_t TPpdevPortIO::ReadByte(uint32_t Port) {
    TPort* port = Find(Port & 0xFFFF);
    if (!port) return 0xFF;
    unsigned char value = 0xFF;
    static constexpr unsigned long Requests[3] = {PPRDATA, PPRSTATUS, PPRCONTROL};
    // Find has limited the offset to 0, 1 or 2, so it can index the table directly: 0x379 - 0x378
    // = 1 selects PPRSTATUS. The address must be masked here as it was for Find, or the index
    // would leave the table.
    if (::ioctl(port->Handle, Requests[(Port & 0xFFFF) - port->Base], &value) != 0) return 0xFF;
    return value;
}

void TPpdevPortIO::WriteByte(uint32_t Port, uint32_t Value) {
    TPort* port = Find(Port & 0xFFFF);
    if (!port) return;
    // Only the low eight bits reach the port: 0x1FF is written as 0xFF.
    unsigned char value = static_cast<unsigned char>(Value);
    // The offset picks the register: 0x37A - 0x378 = 2 goes to the control register.
    switch ((Port & 0xFFFF) - port->Base) {
    case 0:
        ::ioctl(port->Handle, PPWDATA, &value);
        break;
    case 2:
        ::ioctl(port->Handle, PPWCONTROL, &value);
        break;
    default:
        break; // the status register takes no writes
    }
}

// ---------------------------------------------------------------------------------------
// Simulated ports

struct TSimPortIO::TBinding {
    // Null unless the module is loaded and all four functions were found, so the other methods
    // test this one field before they call through the pointers.
    HMODULE Module = nullptr;
    TTessaplexSim_PortCount Count = nullptr;
    TTessaplexSim_PortAddress Address = nullptr;
    TTessaplexSim_ReadByte Read = nullptr;
    TTessaplexSim_WriteByte Write = nullptr;
};

TSimPortIO::TSimPortIO(QString Folder)
    : FBinding(std::make_unique<TBinding>()) {
    const QString path = Folder + '/' + QString::fromLatin1(sim::TessaplexSimModuleName);
    // A failed load does not throw. The object stays usable: Check answers false, reads give 0xFF
    // and writes are dropped.
    FBinding->Module = LoadLibrary(path);
    if (!FBinding->Module) {
        FMessage = QStringLiteral("Simulated boards are configured, but %1 cannot be loaded: %2")
                       .arg(path, LastModuleError());
        return;
    }
    FBinding->Count =
        reinterpret_cast<TTessaplexSim_PortCount>(GetProcAddress(FBinding->Module, "TessaplexSim_PortCount"));
    FBinding->Address = reinterpret_cast<TTessaplexSim_PortAddress>(
        GetProcAddress(FBinding->Module, "TessaplexSim_PortAddress"));
    FBinding->Read =
        reinterpret_cast<TTessaplexSim_ReadByte>(GetProcAddress(FBinding->Module, "TessaplexSim_ReadByte"));
    FBinding->Write =
        reinterpret_cast<TTessaplexSim_WriteByte>(GetProcAddress(FBinding->Module, "TessaplexSim_WriteByte"));
    if (!FBinding->Count || !FBinding->Address || !FBinding->Read || !FBinding->Write) {
        FMessage = QStringLiteral("%1 lacks the simulator's exports.").arg(path);
        FreeLibrary(FBinding->Module);
        // Cleared after the release so that the destructor does not free the module again and no
        // method calls into it.
        FBinding->Module = nullptr;
    }
}

TSimPortIO::~TSimPortIO() {
    if (FBinding->Module) FreeLibrary(FBinding->Module);
}

bool TSimPortIO::Check() {
    // A loaded module that offers no ports counts as a failure too.
    return FBinding->Module && FBinding->Count() > 0;
}

std::vector<uint16_t> TSimPortIO::Addresses() {
    std::vector<uint16_t> addresses;
    if (!FBinding->Module) return addresses;
    for (int32_t i = 0; i < FBinding->Count(); ++i)
        addresses.push_back(FBinding->Address(i));
    return addresses;
}

uint8_t TSimPortIO::ReadByte(uint32_t Port) {
    return FBinding->Module ? FBinding->Read(Port) : 0xFF;
}

void TSimPortIO::WriteByte(uint32_t Port, uint32_t Value) {
    if (FBinding->Module) FBinding->Write(Port, Value);
}

std::unique_ptr<TPortIO> MakePortIO(const QString& ModuleFolder) {
    // An unset variable and an empty one both select the real ports. Once it has a value there is
    // no fall back to them, even if the simulator cannot be loaded.
    if (!qEnvironmentVariableIsEmpty(sim::SimBoardsVariable))
        return std::make_unique<TSimPortIO>(ModuleFolder);
    return std::make_unique<TPpdevPortIO>();
}

} // namespace hardware
