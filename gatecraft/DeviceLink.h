// One position of a port's board, hard or soft chain: the JTAG device found there and the
// Korvo device (driver) that the JTAG library made for it.
#pragma once

#include <cstdint>

#include <QString>

#include "platform/Interfaces.h"
#include "rtl/idl/KorvoWorkspaceInterfaces.h"

namespace gatecraft {

class TKorvoPort;

class TDeviceLink : public TInterfacedObject<IDeviceLinkImpl> {
public:
    // APort owns the link through a counted reference and is not counted back; it clears
    // the back-reference (Detach) before it lets the link go.
    TDeviceLink(TKorvoPort* APort, TChannel AChannel, int32_t AIndex, uint32_t AIdCode,
                const QString& ADeviceName);
    ~TDeviceLink() override;

    InterfacePtr<IProcessFlow> ProcessFlow() override { return nullptr; }
    InterfacePtr<IProcessFlow> DownloadFlow() override { return nullptr; }
    bool AnyFlowsRunning() override { return false; }
    InterfacePtr<IKorvoDevice> GetKorvoDevice() override { return FKorvoDevice; }
    InterfacePtr<IKorvoCore> GetKorvoCore() override { return nullptr; }
    InterfacePtr<IProject> GetProject() override { return nullptr; }
    QString GetConfiguration() override { return QString(); }
    // Looked up on the port's chain each time: the JTAG library owns the device.
    InterfacePtr<IJTagDevice> GetJTAGDevice() override;
    QString GetDeviceName() override { return FDeviceName; }
    QString GetUniqueDescription() override;
    int32_t GetIndex() override { return FIndex; }
    int32_t GetJTAGIndex() override { return FIndex; }
    QString GetShortDescription() override { return FDeviceName; }
    void SetDeviceName(const QString& ADeviceName) override { FDeviceName = ADeviceName; }
    InterfacePtr<IProject> GetFPGAProject() override { return nullptr; }

    TChannel Channel() const { return FChannel; }
    uint32_t IdCode() const { return FIdCode; }
    // The link leaves its chain: the Korvo device goes back to the JTAG library and the
    // port is forgotten. Safe to call more than once.
    void Detach();

private:
    TKorvoPort* FPort;
    TChannel FChannel;
    int32_t FIndex;
    uint32_t FIdCode;
    QString FDeviceName;
    // Handed back to the device manager by Detach; the library keeps the object alive.
    InterfacePtr<IKorvoDevice> FKorvoDevice;
};

} // namespace gatecraft
