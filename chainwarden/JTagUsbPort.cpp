#include "chainwarden/JTagUsbPort.h"

#include <libusb.h>

#include "platform/Modules.h"
#include "sim/TessaplexSimExports.h"

namespace chainwarden {

namespace {

constexpr uint8_t OpRouting = 0x55;
constexpr uint8_t SpiTicks = 50;
constexpr unsigned char EndpointOut = 0x02;
constexpr unsigned char EndpointIn = 0x86;
constexpr unsigned int TimeoutMs = 5000;

// ---------------------------------------------------------------------------------------
// libusb

class TLibUsbTransport : public TUsbTransport {
public:
    explicit TLibUsbTransport(libusb_device_handle* Handle)
        : FHandle(Handle) {}
    ~TLibUsbTransport() override { libusb_close(FHandle); }
    int32_t WritePipe(const uint8_t* Data, int32_t& Length) override {
        int moved = 0;
        const int rc =
            libusb_bulk_transfer(FHandle, EndpointOut, const_cast<uint8_t*>(Data), Length, &moved, TimeoutMs);
        Length = moved;
        return rc;
    }
    int32_t ReadPipe(uint8_t* Data, int32_t& Length) override {
        int moved = 0;
        const int rc = libusb_bulk_transfer(FHandle, EndpointIn, Data, Length, &moved, TimeoutMs);
        Length = moved;
        return rc;
    }

private:
    libusb_device_handle* FHandle;
};

QString StringDescriptor(libusb_device_handle* Handle, uint8_t Index, bool Serial) {
    unsigned char text[256] = {};
    if (Index == 0 || libusb_get_string_descriptor_ascii(Handle, Index, text, sizeof text) < 0)
        return QString();
    // Cut at the first character outside the allowed set.
    QString result;
    for (const unsigned char* c = text; *c; ++c) {
        const bool digit = *c >= '0' && *c <= '9';
        const bool allowed =
            Serial ? digit || *c == '.' : digit || std::isalpha(*c) || *c == ' ' || *c == '-' || *c == '.';
        if (!allowed) break;
        result += QChar(*c);
    }
    return result;
}

class TLibUsbCables : public TJtagUsbCableSource {
public:
    ~TLibUsbCables() override {
        ReleaseCables();
        if (FContext) libusb_exit(FContext);
    }
    int32_t CountCables() override {
        ReleaseCables();
        if (!FContext && libusb_init(&FContext) != 0) {
            FContext = nullptr;
            return 0;
        }
        libusb_device** list = nullptr;
        const ssize_t count = libusb_get_device_list(FContext, &list);
        for (ssize_t i = 0; i < count; ++i) {
            libusb_device_descriptor descriptor{};
            if (libusb_get_device_descriptor(list[i], &descriptor) != 0) continue;
            if (descriptor.idVendor != UsbCableVendorId) continue;
            if (std::find(std::begin(UsbCableProducts), std::end(UsbCableProducts), descriptor.idProduct) ==
                std::end(UsbCableProducts))
                continue;
            FDevices.push_back(libusb_ref_device(list[i]));
        }
        if (list) libusb_free_device_list(list, 1);
        return static_cast<int32_t>(FDevices.size());
    }
    std::unique_ptr<TJtagPort> MakePort(int32_t UsbIndex) override {
        if (UsbIndex < 0 || size_t(UsbIndex) >= FDevices.size())
            throw EJTagError(QStringLiteral("No USB cable has the index %1.").arg(UsbIndex));
        libusb_device_handle* handle = nullptr;
        const int rc = libusb_open(FDevices[size_t(UsbIndex)], &handle);
        if (rc != 0) {
            // Said once; the rest of the program goes on without this cable.
            if (!FAccessReported)
                qWarning("The USB JTAG cable cannot be opened (%s). %s", libusb_error_name(rc),
                         rc == LIBUSB_ERROR_ACCESS
                             ? "Install the udev rule 60-rackmere-jtag.rules into /etc/udev/rules.d and "
                               "plug the cable in again."
                             : "");
            FAccessReported = true;
            throw EJTagError(QStringLiteral("The USB JTAG cable %1 cannot be opened: %2")
                                 .arg(UsbIndex)
                                 .arg(QString::fromLatin1(libusb_error_name(rc))));
        }
        libusb_set_auto_detach_kernel_driver(handle, 1);
        if (libusb_set_configuration(handle, 1) != 0 || libusb_claim_interface(handle, 0) != 0) {
            libusb_close(handle);
            throw EJTagError(QStringLiteral("The USB JTAG cable %1 cannot be configured.").arg(UsbIndex));
        }
        libusb_device_descriptor descriptor{};
        libusb_get_device_descriptor(FDevices[size_t(UsbIndex)], &descriptor);
        const QString product = StringDescriptor(handle, descriptor.iProduct, false);
        const QString serial = StringDescriptor(handle, descriptor.iSerialNumber, true);
        return std::make_unique<TJtagUsbPort>(std::make_unique<TLibUsbTransport>(handle), product, serial,
                                              UsbIndex);
    }
    void ReleaseCables() override {
        for (libusb_device* device : FDevices)
            libusb_unref_device(device);
        FDevices.clear();
    }

private:
    libusb_context* FContext = nullptr;
    std::vector<libusb_device*> FDevices;
    bool FAccessReported = false;
};

// ---------------------------------------------------------------------------------------
// Simulated cables

struct TSimUsbBinding {
    HMODULE Module = nullptr;
    TTessaplexSim_UsbCount Count = nullptr;
    TTessaplexSim_UsbWrite Write = nullptr;
    TTessaplexSim_UsbRead Read = nullptr;
};

class TSimUsbTransport : public TUsbTransport {
public:
    TSimUsbTransport(const TSimUsbBinding& Binding, int32_t Index)
        : FBinding(Binding)
        , FIndex(Index) {}
    int32_t WritePipe(const uint8_t* Data, int32_t& Length) override {
        return FBinding.Write(FIndex, Data, Length);
    }
    int32_t ReadPipe(uint8_t* Data, int32_t& Length) override { return FBinding.Read(FIndex, Data, &Length); }

private:
    const TSimUsbBinding& FBinding;
    int32_t FIndex;
};

class TSimUsbCables : public TJtagUsbCableSource {
public:
    explicit TSimUsbCables(const QString& Folder) {
        const QString path = Folder + '/' + QString::fromLatin1(sim::TessaplexSimModuleName);
        FBinding.Module = LoadLibrary(path);
        if (!FBinding.Module) {
            qWarning("Simulated boards are configured, but %s cannot be loaded: %s", qPrintable(path),
                     qPrintable(LastModuleError()));
            return;
        }
        FBinding.Count = reinterpret_cast<TTessaplexSim_UsbCount>(
            GetProcAddress(FBinding.Module, "TessaplexSim_UsbCount"));
        FBinding.Write = reinterpret_cast<TTessaplexSim_UsbWrite>(
            GetProcAddress(FBinding.Module, "TessaplexSim_UsbWrite"));
        FBinding.Read =
            reinterpret_cast<TTessaplexSim_UsbRead>(GetProcAddress(FBinding.Module, "TessaplexSim_UsbRead"));
        if (!FBinding.Count || !FBinding.Write || !FBinding.Read) FBinding.Module = nullptr;
    }
    int32_t CountCables() override { return FBinding.Module ? FBinding.Count() : 0; }
    std::unique_ptr<TJtagPort> MakePort(int32_t UsbIndex) override {
        return std::make_unique<TJtagUsbPort>(std::make_unique<TSimUsbTransport>(FBinding, UsbIndex),
                                              QStringLiteral("Tessaplex USB JTAG"),
                                              QStringLiteral("5100.%1").arg(UsbIndex + 1), UsbIndex);
    }
    void ReleaseCables() override {}

private:
    TSimUsbBinding FBinding;
};

} // namespace

std::unique_ptr<TJtagUsbCableSource> MakeUsbCableSource(const QString& Folder) {
    if (!qEnvironmentVariableIsEmpty(sim::SimBoardsVariable)) return std::make_unique<TSimUsbCables>(Folder);
    return std::make_unique<TLibUsbCables>();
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
    for (int kind = 0; kind < 4; ++kind) {
        FCables[size_t(kind)] = std::make_unique<TJTagUsbCable>(FCablePort, false);
        // The SPI chain's clock runs at a fixed slow timing.
        if (kind == eBoardChannel_SPI) FCables[size_t(kind)]->SetTicks(SpiTicks);
        Channel(kind).SetCable(FCables[size_t(kind)].get());
    }
}

// The chains never use a cable while they are destroyed.
TJtagUsbPort::~TJtagUsbPort() = default;

bool TJtagUsbPort::TryMode(bool BoardMode) {
    FBoardMode = BoardMode;
    // Routing bits: board mode reaches the multiplexed chains through bit 1; direct mode
    // reaches the hard chain on 0 and the soft chain on 1.
    const bool routing[4] = {false, BoardMode, true, BoardMode};
    for (int kind = 0; kind < 4; ++kind) {
        FCables[size_t(kind)]->SetRouting(routing[kind]);
        TJTagChannelRouting channelRouting;
        channelRouting.IsJTag = kind != 3;
        if (BoardMode && kind > 0) {
            channelRouting.Multiplexed = true;
            channelRouting.ChannelAddress = uint8_t(kind - 1);
            channelRouting.NextChannel = kind == 3 ? 0 : 0xFF;
        }
        Channel(kind).SetRouting(channelRouting);
    }
    SetSelectedBoardChannel(BoardChannelUnknown);
    FCablePort.Buffer().QueueWord(OpRouting, BoardMode ? 0 : 1);
    TJTagChannel& board = Channel(eBoardChannel_Board);
    if (BoardMode) {
        if (TryScan(eBoardChannel_Board) == 0 ||
            !board.DeviceAt(0)->GetCurrentDeviceName().toUpper().contains("TESSAPLEX"))
            return false;
        TryScan(eBoardChannel_Soft);
        TryScan(eBoardChannel_Hard);
        return true;
    }
    if (TryScan(eBoardChannel_Hard) == 0) return false;
    TryScan(eBoardChannel_Soft);
    return true;
}

LongBool TJtagUsbPort::Scan(bool ForceFullScan) {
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
    for (const QChar c : FSerialNumber)
        id += c.unicode() < 0x80 ? QString(c)
                                 : QStringLiteral("#%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
    return id;
}

} // namespace chainwarden
