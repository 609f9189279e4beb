#include "hardware/ParallelPortManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTimer>

#include "hardware/Form_ParallelPort.h"
#include "platform/Registry.h"
#include "platform/Safecall.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "sim/TessaplexSimExports.h"

namespace hardware {

QString TRingboltRoutines::DriverMessage() const {
    if (!Message) return QString();
    char buffer[1024] = {};
    Message(buffer, sizeof buffer);
    return QString::fromUtf8(buffer);
}

// ---- TParallelPort

TParallelPort::TParallelPort(uint16_t Base, const TRingboltRoutines* Routines)
    : FRoutines(Routines)
    , FBase(Base) {}

uint8_t TParallelPort::In(uint32_t Port) const {
    return FRoutines && FRoutines->Read ? FRoutines->Read(Port) : 0;
}

void TParallelPort::Out(uint32_t Port, uint8_t Value) const {
    if (FRoutines && FRoutines->Write) FRoutines->Write(Port, Value);
}

uint8_t TParallelPort::Compose(const std::array<bool, 8>& Bits, uint8_t Mask) {
    uint8_t value = 0;
    for (int bit = 0; bit < 8; ++bit)
        if (Bits[size_t(bit)]) value |= uint8_t(1u << bit);
    return value & Mask;
}

void TParallelPort::InitializePort() {
    ReadControl();
    FControlBits[2] = false;
    WriteControl();
    FControlBits[2] = true;
    WriteControl();
}

void TParallelPort::TestDataRegister(bool& Passed) {
    Passed = false;
    ReadData();
    WriteData(0x55);
    FData = 0;
    ReadData();
    if (FData != 0x55) return;
    WriteData(0xAA);
    FData = 0;
    ReadData();
    Passed = FData == 0xAA;
}

void TParallelPort::DetectCable(bool& Present) {
    // A cable loops data bit 6 back inverted to Busy (status bit 7) and straight to
    // Paper-Out (status bit 5).
    FDataBits[6] = true;
    FlushData();
    ReadStatus();
    const bool a = !FStatusBits[7] && FStatusBits[5];
    FDataBits[6] = false;
    FlushData();
    ReadStatus();
    const bool b = FStatusBits[7] && !FStatusBits[5];
    Present = a && b;
}

void TParallelPort::ShowStatusControl(bool& Value) {
    TParallelPortForm form(this);
    Value = form.exec() == 1;
}

void TParallelPort::WriteData(uint8_t Value) {
    Out(FBase, Value);
    for (int bit = 0; bit < 8; ++bit)
        FDataBits[size_t(bit)] = (Value >> bit) & 1;
    FData = Value;
}

void TParallelPort::FlushData() {
    const uint8_t value = Compose(FDataBits, 0xFF);
    if (value == FData) return;
    Out(FBase, value);
    FData = value;
}

void TParallelPort::WriteControlBits(uint8_t Value, uint8_t Mask) {
    for (int bit = 0; bit < 8; ++bit) {
        if (!((Mask >> bit) & 1)) continue;
        // Bidirectional mode is turned on only on purpose (SetEnableBidirectional).
        FControlBits[size_t(bit)] = bit == 5 ? false : bool((Value >> bit) & 1);
    }
    WriteControl();
}

void TParallelPort::WriteControl() {
    const uint8_t value = Compose(FControlBits, 0xFF);
    Out(FBase + 2u, value);
    FControl = value;
}

void TParallelPort::ReadData() {
    const uint8_t value = In(FBase);
    for (int bit = 0; bit < 8; ++bit)
        FDataBits[size_t(bit)] = (value >> bit) & 1;
    FData = value;
}

void TParallelPort::ReadStatus() {
    const uint8_t value = In(FBase + 1u);
    for (int bit = 3; bit < 8; ++bit)
        FStatusBits[size_t(bit)] = (value >> bit) & 1;
}

void TParallelPort::ReadControl() {
    const uint8_t value = In(FBase + 2u);
    for (int bit = 0; bit < 8; ++bit)
        FControlBits[size_t(bit)] = bit == 5 ? false : bool((value >> bit) & 1);
}

// ---- enumeration

void TParallelPorts::Add(const QString& Name, uint32_t Start, uint32_t End) {
    FItems.emplace_back(new TParallelPortData(Name, Start, End));
}

void TParallelPorts::GetItem(int32_t Index, InterfacePtr<IParallelPortData>& Value) {
    if (Index < 0 || size_t(Index) >= FItems.size())
        throw Exception(QStringLiteral("List index out of bounds"));
    Value = FItems[size_t(Index)];
}

uint32_t TParallelPorts::FindPortAddress(const QString& Text) const {
    for (const auto& item : FItems) {
        QString name;
        item->GetName(name);
        if (name.contains(Text)) {
            uint32_t start = 0;
            item->GetStartAddress(start);
            return start;
        }
    }
    return 0;
}

InterfacePtr<TParallelPorts> EnumerateParallelPorts(const TRingboltRoutines& Routines, const QString& SysRoot,
                                                    const QString& ProcRoot) {
    InterfacePtr<TParallelPorts> ports(new TParallelPorts);
    {
        TRegistry registry;
        if (registry.OpenKeyReadOnly(SpecialKey_SoftwareVarnoxAppJKW()) &&
            registry.ValueExists(QStringLiteral("ParallelPortAddress"))) {
            const uint32_t address = uint32_t(registry.ReadInteger(QStringLiteral("ParallelPortAddress")));
            ports->Add(QStringLiteral("User Defined Paralell Port (LPT1)"), address, address + 7);
            return ports;
        }
    }
    if (!qEnvironmentVariableIsEmpty(sim::SimBoardsVariable) && Routines.Addresses) {
        uint16_t addresses[16] = {};
        const int32_t count = std::min<int32_t>(Routines.Addresses(addresses, 16), 16);
        for (int32_t i = 0; i < count; ++i)
            ports->Add(QStringLiteral("Simulated parallel port (LPT%1)").arg(i + 1), addresses[i],
                       addresses[i] + 7u);
        return ports;
    }
    static const QRegularExpression cName(QStringLiteral("^parport(\\d+)$"));
    QStringList names =
        QDir(SysRoot).entryList({QStringLiteral("parport*")}, QDir::Dirs | QDir::System, QDir::Name);
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return a.mid(7).toInt() < b.mid(7).toInt(); });
    for (const QString& name : names) {
        const QRegularExpressionMatch match = cName.match(name);
        if (!match.hasMatch()) continue;
        QFile file(ProcRoot + '/' + name + QStringLiteral("/base-addr"));
        if (!file.open(QIODevice::ReadOnly)) continue;
        bool ok = false;
        const uint32_t base = QString::fromLatin1(file.readAll())
                                  .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)
                                  .value(0)
                                  .toUInt(&ok);
        if (!ok || base == 0 || base > 0xFFFF) continue;
        ports->Add(QStringLiteral("%1 (LPT%2)").arg(name).arg(match.captured(1).toInt() + 1), base, base + 7);
    }
    return ports;
}

// ---- TPinferry

TPinferry::TPinferry(TBinder Binder, TEnumerator Enumerator)
    : FBinder(std::move(Binder))
    , FEnumerator(std::move(Enumerator)) {}

TPinferry::~TPinferry() = default;

bool TPinferry::StartPortIo() {
    if (!FLoaded) {
        FRoutines = TRingboltRoutines{};
        FLoaded = FBinder && FBinder(FRoutines) && FRoutines.Load && FRoutines.Load();
        if (!FLoaded) return false;
    }
    FActivated = FRoutines.Activate && FRoutines.Activate();
    return FActivated;
}

void TPinferry::StopPortIo() {
    if (FActivated && FRoutines.DeActivate) FRoutines.DeActivate();
    if (FLoaded && FRoutines.UnLoad) FRoutines.UnLoad();
    FActivated = false;
    FLoaded = false;
}

namespace {

const QString cDontShowLoadFailed = QStringLiteral("DontShowLoadParallerPortDriverFailed");

bool LoadFailedMessageSilenced() {
    TRegistry registry;
    return registry.OpenKey(SpecialKey_SoftwareVarnoxAppJKW(), true) &&
           registry.ValueExists(cDontShowLoadFailed) && registry.ReadBool(cDontShowLoadFailed);
}

void ShowLoadFailedBox(const QString& Text) {
    if (LoadFailedMessageSilenced()) return;
    bool dontShow = false;
    ShowDialogWithCheckBox(QStringLiteral("Error"), Text, mtError, TMsgDlgButtons{mbOK},
                           QStringLiteral("&Don't show this message anymore"), dontShow);
    TRegistry registry;
    if (dontShow && registry.OpenKey(SpecialKey_SoftwareVarnoxAppJKW(), true))
        registry.WriteBool(cDontShowLoadFailed, true);
}

} // namespace

void TPinferry::ShowLoadFailedMessage() {
    if (LoadFailedMessageSilenced()) return;
    QString text = QStringLiteral("Failed To Load Parallel Port Driver");
    // Why, and what to do about it, from the port I/O library when it got that far.
    const QString why = FRoutines.DriverMessage();
    if (!why.isEmpty()) text += QStringLiteral("\n\n") + why;
    // The scan runs while the program starts: the box comes up once the caller is done, so
    // that the other modules start and the rack fills behind it. One box at a time.
    static bool pending = false;
    QCoreApplication* application = QCoreApplication::instance();
    if (!application) {
        ShowLoadFailedBox(text);
        return;
    }
    if (pending) return;
    pending = true;
    QTimer::singleShot(0, application, [text] {
        pending = false;
        ShowLoadFailedBox(text);
    });
}

void TPinferry::ScanParallelPorts(bool& Found) {
    if (FScanned) {
        Found = !FPorts.empty();
        return;
    }
    FScanned = true;
    FDefaultPort = std::make_unique<TParallelPort>(0x378, &FRoutines);
    for (int attempt = 0; attempt < 10 && !StartPortIo(); ++attempt) {}
    if (FActivated) {
        const InterfacePtr<TParallelPorts> list = FEnumerator ? FEnumerator(FRoutines) : nullptr;
        for (int n = 1; list && n <= 16; ++n) {
            const uint32_t address = list->FindPortAddress(QStringLiteral("LPT%1").arg(n));
            if (address == 0) continue;
            auto port = std::make_unique<TParallelPort>(uint16_t(address), &FRoutines);
            bool passed = false;
            port->TestDataRegister(passed);
            if (passed) FPorts.push_back(std::move(port));
        }
    } else if (!FRoutines.Addresses || FRoutines.Addresses(nullptr, 0) != 0) {
        // A computer with no parallel port at all has no driver to fail: nothing is shown
        // while the program starts, and a cable that needs a port says so when asked for.
        ShowLoadFailedMessage();
    }
    Found = !FPorts.empty();
}

void TPinferry::ReleaseParallelPorts() {
    if (FScanned) {
        FPorts.clear();
        FDefaultPort.reset();
        FScanned = false;
    }
    if (FLoaded || FActivated) StopPortIo();
}

void TPinferry::FindConnectedPort(InterfacePtr<IParallelPort>& Port) {
    bool found = false;
    ScanParallelPorts(found);
    Port = nullptr;
    for (const auto& port : FPorts) {
        bool present = false;
        port->DetectCable(present);
        if (present) {
            Port = port.get();
            return;
        }
    }
}

void TPinferry::GetFirstPort(InterfacePtr<IParallelPort>& Port) {
    bool found = false;
    ScanParallelPorts(found);
    Port = FPorts.empty() ? nullptr : FPorts.front().get();
}

void TPinferry::GetDefaultPort(InterfacePtr<IParallelPort>& Port) {
    bool found = false;
    ScanParallelPorts(found);
    Port = FDefaultPort.get();
}

void TPinferry::GetPortCount(int32_t& Count) {
    bool found = false;
    ScanParallelPorts(found);
    Count = int32_t(FPorts.size());
}

void TPinferry::GetPort(int32_t Index, InterfacePtr<IParallelPort>& Port) {
    bool found = false;
    ScanParallelPorts(found);
    Port = nullptr;
    if (FPorts.empty()) return;
    if (Index < 0 || size_t(Index) >= FPorts.size())
        throw Exception(QStringLiteral("List index out of bounds"));
    Port = FPorts[size_t(Index)].get();
}

HRESULT GetPinferryFrom(const std::function<IPinferry*()>& Instance, IPinferry** Manager) noexcept {
    return SafecallInvoke(
        E_UNEXPECTED, [&] { *Manager = Instance(); }, Manager);
}

} // namespace hardware
