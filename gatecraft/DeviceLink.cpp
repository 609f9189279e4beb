/*
 * Ties one chain position to a Korvo device that the device manager supplies by name, and hands
 * the device back when the link is detached or destroyed. The constructor gives the device its
 * JTAG port, channel and index. The JTAG device itself is looked up through the port on each
 * request, so after Detach has cleared the port the lookup yields null.
 */
#include "gatecraft/DeviceLink.h"

#include "gatecraft/KorvoPort.h"
#include "rtl/device/Rt_KorvoDeviceBinders.h"

namespace gatecraft {

TDeviceLink::TDeviceLink(TKorvoPort* APort, TChannel AChannel, int32_t AIndex, uint32_t AIdCode,
                         const QString& ADeviceName)
    : FPort(APort)
    , FChannel(AChannel)
    , FIndex(AIndex)
    , FIdCode(AIdCode)
    , FDeviceName(ADeviceName) {
    const InterfacePtr<IJtagPort> jtagPort = FPort ? FPort->GetJtagPort() : nullptr;
    const InterfacePtr<IJTagChannel> channel = JTagChannelOf(jtagPort, FChannel);
    const InterfacePtr<IDeviceManager> manager = channel ? GetDeviceManager() : nullptr;
    if (!manager || FDeviceName.isEmpty()) return;
    FKorvoDevice = manager->GetDevice(FDeviceName);
    if (!FKorvoDevice) return;
    FKorvoDevice->SetJtagPort(jtagPort);
    FKorvoDevice->SetJTagChannel(channel);
    FKorvoDevice->SetJTagIndex(FIndex);
}

TDeviceLink::~TDeviceLink() {
    try {
        Detach();
    } catch (...) {
        // the library is going; nothing is left to hand back
    }
}

void TDeviceLink::Detach() {
    FPort = nullptr;
    // The member is emptied before the device manager is called, so a second or nested Detach
    // finds no device and returns early.
    const InterfacePtr<IKorvoDevice> device = std::move(FKorvoDevice);
    FKorvoDevice = nullptr;
    if (!device) return;
    if (const InterfacePtr<IDeviceManager> manager = GetDeviceManager()) manager->ReleaseDevice(device);
}

InterfacePtr<IJTagDevice> TDeviceLink::GetJTAGDevice() {
    const InterfacePtr<IJTagChannel> channel = JTagChannelOf(FPort ? FPort->GetJtagPort() : nullptr, FChannel);
    if (!channel || FIndex >= channel->GetDeviceCount()) return nullptr;
    return channel->GetDevice(FIndex);
}

QString TDeviceLink::GetUniqueDescription() {
    return FKorvoDevice ? FKorvoDevice->GetUniqueId() : FDeviceName;
}

} // namespace gatecraft
