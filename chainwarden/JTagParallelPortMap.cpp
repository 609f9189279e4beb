#include "chainwarden/JTagParallelPortMap.h"

namespace chainwarden {

TJtagParallelPort::TJtagParallelPort()
    : FBoardChannel(std::make_unique<TJTagChannel>(QStringLiteral("Tessaplex"), this))
    , FHardChannel(
          std::make_unique<TJTagChannel>(QStringLiteral("Hard-Devices"), this, nullptr, FBoardChannel.get()))
    , FSoftChannel(
          std::make_unique<TJTagChannel>(QStringLiteral("Soft-Devices"), this, nullptr, FBoardChannel.get()))
    , FSPIChannel(std::make_unique<TJTagChannel>(QStringLiteral("SPI-Devices"), this, nullptr,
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
