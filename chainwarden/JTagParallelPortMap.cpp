#include "chainwarden/JTagParallelPortMap.h"

namespace chainwarden {

TJTagChannel_ParallelPort::TJTagChannel_ParallelPort(QString Name, TJtagPort* OwnerPort,
                                                     TJTagChannel_ParallelPort* BoardChannel)
    : TJTagChannel(std::move(Name), OwnerPort)
    , FBoardChannel(BoardChannel) {}

template <class F> auto TJTagChannel_ParallelPort::OnBoardChannel(F&& Access) {
    if (!FBoardChannel) return Access(*this);
    TOpenChannelGuard open(*FBoardChannel);
    if constexpr (std::is_void_v<decltype(Access(*FBoardChannel))>) {
        Access(*FBoardChannel);
        open.Close();
    } else {
        auto result = Access(*FBoardChannel);
        open.Close();
        return result;
    }
}

void TJTagChannel_ParallelPort::WriteControllerRegister(uint8_t Device, uint8_t Value) {
    OnBoardChannel(
        [&](TJTagChannel_ParallelPort& board) { board.AccessControllerRegister(Device, Value, true); });
}

uint8_t TJTagChannel_ParallelPort::ReadControllerRegister(uint8_t Device) {
    return OnBoardChannel(
        [&](TJTagChannel_ParallelPort& board) { return board.AccessControllerRegister(Device, 0, false); });
}

void TJTagChannel_ParallelPort::WriteLines() {
    // No board mapping: the lines stay low and nothing reaches a port.
    FTCK = FTMS = FTDI = 0;
}

void TJTagChannel_ParallelPort::SampleTDO() {
    FTDO = 0;
}

void TJTagChannel_ParallelPort::BeginCapture() {
    FCaptured.clear();
    FCapturing = true;
}

QString TJTagChannel_ParallelPort::EndCapture() {
    FCapturing = false;
    return std::exchange(FCaptured, QString());
}

void TJTagChannel_ParallelPort::OpenHardware() {
    FTCK = FTDI = FTMS = FTDO = 0;
}

void TJTagChannel_ParallelPort::CloseHardware() {
    FTCK = FTDI = FTMS = FTDO = 0;
}

TJtagParallelPort::TJtagParallelPort()
    : FBoardChannel(std::make_unique<TJTagChannel_ParallelPort>(QStringLiteral("Tessaplex"), this, nullptr))
    , FHardChannel(std::make_unique<TJTagChannel_ParallelPort>(QStringLiteral("Hard-Devices"), this,
                                                               FBoardChannel.get()))
    , FSoftChannel(std::make_unique<TJTagChannel_ParallelPort>(QStringLiteral("Soft-Devices"), this,
                                                               FBoardChannel.get()))
    , FSPIChannel(std::make_unique<TJTagChannel_ParallelPort>(QStringLiteral("SPI-Devices"), this,
                                                              FBoardChannel.get())) {}

TJtagParallelPort::~TJtagParallelPort() = default;

QString TJtagParallelPort::GetShortDescription() {
    return QStringLiteral("Parallel-Port");
}

QString TJtagParallelPort::GetLongDescription() {
    return QString();
}

LongBool TJtagParallelPort::InitializeJTagPort() {
    // No parallel-port manager is available to this build of the library.
    SetConnected(false);
    return 0;
}

LongBool TJtagParallelPort::Scan(bool ForceFullScan) {
    (void)ForceFullScan;
    return 0;
}

InterfacePtr<IJTagChannel> TJtagParallelPort::GetJTagChannel_Hard() {
    return InterfacePtr<IJTagChannel>(FHardChannel.get());
}
InterfacePtr<IJTagChannel> TJtagParallelPort::GetJTagChannel_Soft() {
    return InterfacePtr<IJTagChannel>(FSoftChannel.get());
}
InterfacePtr<IJTagChannel> TJtagParallelPort::GetJTagChannel_Board() {
    return InterfacePtr<IJTagChannel>(FBoardChannel.get());
}
InterfacePtr<ISPIChannel> TJtagParallelPort::GetSPIChannel() {
    return InterfacePtr<ISPIChannel>(FSPIChannel.get());
}

QString TJtagParallelPort::GetUniqueId() {
    Scan(false);
    return QString();
}

} // namespace chainwarden
