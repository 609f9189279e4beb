/*
 * Finds USB JTAG cables and turns each into a port with four channels. The manager owns a bus,
 * either libusb or the simulator, and keeps at most one cable open. A port's transfers go through
 * its transport to the manager, which opens that cable on demand and passes the bytes to the bus.
 * CountCables has to run before MakePort, because it fills the list that cable indexes refer to. A
 * port's scan tries board mode first and direct mode second, and all its channels share one
 * command queue.
 */
#include "chainwarden/JTagUsbPort.h"

#include <libusb.h>

#include "platform/Modules.h"
#include "sim/TessaplexSimExports.h"

namespace chainwarden {

namespace {

constexpr uint8_t OpRouting = 0x55;
constexpr uint8_t SpiTicks = 50;
// Bit 7 of a USB endpoint address gives the direction: 0x02 is endpoint 2 towards the cable, 0x86
// is endpoint 6 towards the host.
constexpr unsigned char EndpointOut = 0x02;
constexpr unsigned char EndpointIn = 0x86;
// A timeout counts as one failed attempt in TUsbBuffer::Send, which gives up after 4 in a row, so
// a silent cable can hold a read for about 20 seconds.
constexpr unsigned int TimeoutMs = 5000;

// ---------------------------------------------------------------------------------------
// libusb

QString StringDescriptor(libusb_device_handle* Handle, uint8_t Index, bool Serial) {
    unsigned char text[256] = {};
    // In USB descriptors the string index 0 means that the device has no such string.
    if (Index == 0 || libusb_get_string_descriptor_ascii(Handle, Index, text, sizeof text) < 0)
        return QString();
    // Cut at the first character outside the allowed set.
    QString result;
    // With Serial set, "5100.2-B" gives "5100.2", since the hyphen is allowed in product names
    // only.
    for (const unsigned char* c = text; *c; ++c) {
        const bool digit = *c >= '0' && *c <= '9';
        const bool allowed =
            Serial ? digit || *c == '.' : digit || std::isalpha(*c) || *c == ' ' || *c == '-' || *c == '.';
        if (!allowed) break;
        result += QChar(*c);
    }
    return result;
}

// Holds one open handle at a time, so Close and Bulk ignore their index; the manager makes sure
// that the handle belongs to the cable it asks for.
class TLibUsbBus : public TUsbDeviceBus {
public:
    ~TLibUsbBus() override {
        // The handle and the device references must go before libusb_exit ends the context they
        // belong to.
        Close(-1);
        Forget();
        if (FContext) libusb_exit(FContext);
    }
    int32_t Enumerate() override {
        Forget();
        // The context is made at the first enumeration and reused; when that fails, no cables are
        // reported and the next enumeration tries again.
        if (!FContext && libusb_init(&FContext) != 0) {
            FContext = nullptr;
            return 0;
        }
        libusb_device** list = nullptr;
        const ssize_t count = libusb_get_device_list(FContext, &list);
        // An error gives a negative count, which skips the loop and leaves list null.
        for (ssize_t i = 0; i < count; ++i) {
            libusb_device_descriptor descriptor{};
            if (libusb_get_device_descriptor(list[i], &descriptor) != 0) continue;
            if (descriptor.idVendor != UsbCableVendorId) continue;
            if (std::find(std::begin(UsbCableProducts), std::end(UsbCableProducts), descriptor.idProduct) ==
                std::end(UsbCableProducts))
                continue;
            // Takes a reference of its own, because freeing the list below drops the one the list
            // holds.
            FDevices.push_back(libusb_ref_device(list[i]));
        }
        if (list) libusb_free_device_list(list, 1);
        return static_cast<int32_t>(FDevices.size());
    }
    int32_t Open(int32_t Index) override {
        if (Index < 0 || size_t(Index) >= FDevices.size()) return UsbErrorCannotOpen;
        libusb_device_handle* handle = nullptr;
        const int rc = libusb_open(FDevices[size_t(Index)], &handle);
        if (rc != 0) {
            // Said once; the rest of the program goes on without this cable.
            if (!FAccessReported)
                qWarning("The USB JTAG cable cannot be opened (%s). %s", libusb_error_name(rc),
                         rc == LIBUSB_ERROR_ACCESS
                             ? "Install the udev rule 60-rackmere-jtag.rules into /etc/udev/rules.d and "
                               "plug the cable in again."
                             : "");
            FAccessReported = true;
            return rc;
        }
        // Lets libusb detach a kernel driver when the interface is claimed and attach it again on
        // release. The result is not checked; the claim below decides.
        libusb_set_auto_detach_kernel_driver(handle, 1);
        // The configuration is set before the claim, since it cannot be changed while an interface
        // is claimed.
        if (libusb_set_configuration(handle, 1) != 0 || libusb_claim_interface(handle, 0) != 0) {
            libusb_close(handle);
            return UsbErrorCannotOpen;
        }
        FHandle = handle;
        return 0;
    }
    void Close(int32_t) override {
        // Closing with nothing open does nothing, which the destructor relies on.
        if (!FHandle) return;
        libusb_release_interface(FHandle, 0);
        libusb_close(FHandle);
        FHandle = nullptr;
    }
    void Forget() override {
        for (libusb_device* device : FDevices)
            libusb_unref_device(device);
        FDevices.clear();
    }
    int32_t Bulk(int32_t, bool Out, uint8_t* Data, int32_t& Length) override {
        if (!FHandle) return UsbErrorCannotOpen;
        int moved = 0;
        const int rc =
            libusb_bulk_transfer(FHandle, Out ? EndpointOut : EndpointIn, Data, Length, &moved, TimeoutMs);
        // Length changes from the bytes requested to the bytes moved, on errors as well; after a
        // timeout it may be more than 0.
        Length = moved;
        return rc;
    }
    QString ProductName(int32_t Index) override { return Descriptor(Index, false); }
    QString SerialNumber(int32_t Index) override { return Descriptor(Index, true); }

private:
    // The string numbers come from the listed device at Index but the text is read through
    // FHandle, so the cable at Index must be the open one.
    QString Descriptor(int32_t Index, bool Serial) {
        libusb_device_descriptor descriptor{};
        if (!FHandle || Index < 0 || size_t(Index) >= FDevices.size() ||
            libusb_get_device_descriptor(FDevices[size_t(Index)], &descriptor) != 0)
            return QString();
        return StringDescriptor(FHandle, Serial ? descriptor.iSerialNumber : descriptor.iProduct, Serial);
    }

    libusb_context* FContext = nullptr;
    std::vector<libusb_device*> FDevices;
    libusb_device_handle* FHandle = nullptr;
    bool FAccessReported = false;
};

// ---------------------------------------------------------------------------------------
// Simulated cables

// The simulator, once loaded here, stays loaded for the process (a process that let it go
// crashed at its exit), and its boards keep their state from one enumeration to the next, as
// boards do. A process that wants boards afresh asks the simulator for them
// (TessaplexSim_ResetBoards).
class TSimUsbBus : public TUsbDeviceBus {
public:
    explicit TSimUsbBus(const QString& Folder) {
        const QString path = Folder + '/' + QString::fromLatin1(sim::TessaplexSimModuleName);
        FModule = LoadLibrary(path);
        if (!FModule) {
            qWarning("Simulated boards are configured, but %s cannot be loaded: %s", qPrintable(path),
                     qPrintable(LastModuleError()));
            return;
        }
        FCount = reinterpret_cast<TTessaplexSim_UsbCount>(GetProcAddress(FModule, "TessaplexSim_UsbCount"));
        FWrite = reinterpret_cast<TTessaplexSim_UsbWrite>(GetProcAddress(FModule, "TessaplexSim_UsbWrite"));
        FRead = reinterpret_cast<TTessaplexSim_UsbRead>(GetProcAddress(FModule, "TessaplexSim_UsbRead"));
        // A null FModule also marks a simulator without its exports: Enumerate then answers 0 and
        // no Open succeeds.
        if (!FCount || !FWrite || !FRead) FModule = nullptr;
    }
    int32_t Enumerate() override { return FListed = FModule ? FCount() : 0; }
    int32_t Open(int32_t Index) override { return Index >= 0 && Index < FListed ? 0 : UsbErrorCannotOpen; }
    void Close(int32_t) override {}
    void Forget() override { FListed = 0; }
    // The routines are called unchecked, because the manager gets here only after a successful
    // Open, which needs a bound simulator.
    int32_t Bulk(int32_t Index, bool Out, uint8_t* Data, int32_t& Length) override {
        return Out ? FWrite(Index, Data, Length) : FRead(Index, Data, &Length);
    }
    QString ProductName(int32_t) override { return QStringLiteral("Tessaplex USB JTAG"); }
    QString SerialNumber(int32_t Index) override { return QStringLiteral("5100.%1").arg(Index + 1); }

private:
    HMODULE FModule = nullptr;
    TTessaplexSim_UsbCount FCount = nullptr;
    TTessaplexSim_UsbWrite FWrite = nullptr;
    TTessaplexSim_UsbRead FRead = nullptr;
    int32_t FListed = 0;
};

// The bulk pipes of one cable, reached through the manager, which opens the cable first.
class TManagedUsbTransport : public TUsbTransport {
public:
    TManagedUsbTransport(TUsbJtagManager& Manager, int32_t Index)
        : FManager(Manager)
        , FIndex(Index) {}
    int32_t WritePipe(const uint8_t* Data, int32_t& Length) override {
        // Transfer has one pointer type for both directions, hence the cast; true marks the data
        // as outgoing.
        return FManager.Transfer(FIndex, true, const_cast<uint8_t*>(Data), Length);
    }
    int32_t ReadPipe(uint8_t* Data, int32_t& Length) override {
        return FManager.Transfer(FIndex, false, Data, Length);
    }

private:
    // Each transfer goes through this reference, so the manager must outlive the ports it makes.
    TUsbJtagManager& FManager;
    int32_t FIndex;
};

} // namespace

// ---------------------------------------------------------------------------------------
// The manager

TUsbJtagManager::TUsbJtagManager(std::unique_ptr<TUsbDeviceBus> Bus)
    : FBus(std::move(Bus)) {}

TUsbJtagManager::~TUsbJtagManager() {
    ReleaseCables();
}

void TUsbJtagManager::CloseDevice() {
    if (FOpenIndex < 0) return;
    FBus->Close(FOpenIndex);
    FOpenIndex = -1;
}

// Closes the open cable and drops the old list first. Indexes count in the list made here, and a
// negative answer from the bus becomes 0.
int32_t TUsbJtagManager::CountCables() {
    ReleaseCables();
    FCount = std::max(0, FBus->Enumerate());
    return FCount;
}

int32_t TUsbJtagManager::OpenDevice(int32_t Index) {
    if (Index == FOpenIndex) return 0;
    // The bus has room for one open cable, so the current one closes before another opens. Two
    // ports used in turn therefore reopen their cables at each change.
    CloseDevice();
    if (Index < 0 || Index >= FCount) return UsbErrorCannotOpen;
    const int32_t rc = FBus->Open(Index);
    // After a failure no cable is marked open, so the next transfer tries to open it again.
    if (rc == 0) FOpenIndex = Index;
    return rc;
}

int32_t TUsbJtagManager::Transfer(int32_t Index, bool Out, uint8_t* Data, int32_t& Length) {
    if (const int32_t rc = OpenDevice(Index); rc != 0) {
        // Otherwise Length would still hold the requested size and read as bytes moved.
        Length = 0;
        return rc;
    }
    return FBus->Bulk(Index, Out, Data, Length);
}

std::unique_ptr<TJtagPort> TUsbJtagManager::MakePort(int32_t UsbIndex) {
    if (UsbIndex < 0 || UsbIndex >= FCount)
        throw EJTagError(QStringLiteral("No USB cable has the index %1.").arg(UsbIndex));
    // A cable that cannot be opened still gets its port, with empty names; its transfers
    // fail and the port reads as not connected.
    QString product, serial;
    // The names can be read only while the cable is open.
    if (OpenDevice(UsbIndex) == 0) {
        product = FBus->ProductName(UsbIndex);
        serial = FBus->SerialNumber(UsbIndex);
    }
    return std::make_unique<TJtagUsbPort>(std::make_unique<TManagedUsbTransport>(*this, UsbIndex), product,
                                          serial, UsbIndex);
}

void TUsbJtagManager::ReleaseCables() {
    // Closing comes before Forget, while the bus still has its list. With FCount at 0 no cable can
    // be opened until CountCables runs again.
    CloseDevice();
    FBus->Forget();
    FCount = 0;
}

std::unique_ptr<TJtagUsbCableSource> MakeUsbCableSource(const QString& Folder) {
    // When the variable is set, only simulated cables are listed, not real ones beside them.
    if (!qEnvironmentVariableIsEmpty(sim::SimBoardsVariable))
        return std::make_unique<TUsbJtagManager>(std::make_unique<TSimUsbBus>(Folder));
    return std::make_unique<TUsbJtagManager>(std::make_unique<TLibUsbBus>());
}

// ---------------------------------------------------------------------------------------
// The port

TJtagUsbPort::TJtagUsbPort(std::unique_ptr<TUsbTransport> Transport, QString ProductName,
                           QString SerialNumber, int32_t Index)
    : FTransport(std::move(Transport))
    , FCablePort(*FTransport)
    , FProductName(std::move(ProductName))
    , FSerialNumber(std::move(SerialNumber))
    , FIndex(Index) {
    // The four cables are views of the same FCablePort, so they share its queue, its timing and
    // its count of opens.
    for (int kind = 0; kind < 4; ++kind) {
        FCables[size_t(kind)] = std::make_unique<TJTagUsbCable>(FCablePort, false);
        // The SPI chain's clock runs at a fixed slow timing.
        if (kind == eBoardChannel_SPI) FCables[size_t(kind)]->SetTicks(SpiTicks);
        Channel(kind).SetCable(FCables[size_t(kind)].get());
    }
}

// The chains never use a cable while they are destroyed.
TJtagUsbPort::~TJtagUsbPort() = default;

// Sets up the routing of all four channels for one mode, queues the switch to that mode and scans.
// FBoardMode changes even when the scan then fails.
bool TJtagUsbPort::TryMode(bool BoardMode) {
    FBoardMode = BoardMode;
    // Routing bits: board mode reaches the multiplexed chains through bit 1; direct mode
    // reaches the hard chain on 0 and the soft chain on 1.
    const bool routing[4] = {false, BoardMode, true, BoardMode};
    for (int kind = 0; kind < 4; ++kind) {
        FCables[size_t(kind)]->SetRouting(routing[kind]);
        TJTagChannelRouting channelRouting;
        channelRouting.IsJTag = kind != 3;
        // In board mode kinds 1, 2 and 3 get the channel addresses 0, 1 and 2; kind 0 is reached
        // directly in both modes.
        if (BoardMode && kind > 0) {
            channelRouting.Multiplexed = true;
            channelRouting.ChannelAddress = uint8_t(kind - 1);
            channelRouting.NextChannel = kind == 3 ? 0 : 0xFF;
        }
        Channel(kind).SetRouting(channelRouting);
    }
    SetSelectedBoardChannel(BoardChannelUnknown);
    // This word is queued ahead of the clocks that the scans add, so the cable switches mode
    // before it sees them.
    FCablePort.Buffer().QueueWord(OpRouting, BoardMode ? 0 : 1);
    TJTagChannel& board = Channel(eBoardChannel_Board);
    if (BoardMode) {
        // The count is tested first because DeviceAt(0) needs a device on the chain. The name is
        // compared in upper case, so its spelling in the device data may vary.
        if (TryScan(eBoardChannel_Board) == 0 ||
            !board.DeviceAt(0)->GetCurrentDeviceName().toUpper().contains("TESSAPLEX"))
            return false;
        // The results are not used: board mode holds even when the soft or the hard chain is
        // empty.
        TryScan(eBoardChannel_Soft);
        TryScan(eBoardChannel_Hard);
        return true;
    }
    // Direct mode stands or falls with the hard chain; the soft chain may be empty.
    if (TryScan(eBoardChannel_Hard) == 0) return false;
    TryScan(eBoardChannel_Soft);
    return true;
}

LongBool TJtagUsbPort::Scan(bool ForceFullScan) {
    // After a successful scan the same mode is tried first, and if it no longer answers the full
    // search follows. Success is -1, with all bits set, and failure is 0.
    if (!ForceFullScan && FLastScan && TryMode(FBoardMode)) return -1;
    FLastScan = TryMode(true) || TryMode(false);
    return FLastScan ? -1 : 0;
}

QString TJtagUsbPort::GetShortDescription() {
    return QStringLiteral("%1 (ID: %2)").arg(FProductName, GetUniqueId());
}

QString TJtagUsbPort::GetLongDescription() {
    return QStringLiteral("USB JTAG Cable found at address %1.").arg(FIndex);
}

LongBool TJtagUsbPort::InitializeJTagPort() {
    // Send raises EJTagError once its attempts are used up; caught here, a dead or missing cable
    // becomes a port that is not connected.
    try {
        SetConnected(FCablePort.Ping() == "11");
    } catch (const EJTagError&) {
        SetConnected(false);
    }
    return IsConnected();
}

QString TJtagUsbPort::GetUniqueId() {
    // Characters without an 8-bit form become "#" and their code.
    QString id;
    // For example U+00E9 becomes "#00E9": four hexadecimal digits, padded with zeros and in upper
    // case.
    for (const QChar c : FSerialNumber)
        id += c.unicode() < 0x80 ? QString(c)
                                 : QStringLiteral("#%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
    return id;
}

} // namespace chainwarden
