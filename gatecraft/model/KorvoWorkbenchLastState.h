// What the devices view remembers of each JTAG port while it runs: the hard devices last
// seen on it, with the project and configuration each was linked to, so that a board that is
// plugged in again or a port that is rescanned gets its links back. Memory only.
#pragma once

#include <memory>
#include <vector>

#include <QString>

#include "platform/Interfaces.h"
#include "rtl/idl/GatecraftInterfaces.h"
#include "rtl/idl/KorvoWorkspaceInterfaces.h"

namespace gatecraft {

struct TDeviceLastState {
    QString DeviceName;
    QString ProjectPath;
    QString Configuration;
};

struct TPortLastState {
    QString PortUniqueId;
    std::vector<TDeviceLastState> DeviceStates;
};

class TKorvoWorkbenchLastStateManager : public TInterfacedObject<IKorvoWorkbenchLastStateManager> {
public:
    int32_t GetRememberedDeviceCount(const QString& APortUniqueId) override;
    void GetRememberedDevice(const QString& APortUniqueId, int32_t AIndex, QString& ADeviceName,
                             QString& AProjectPath, QString& AConfiguration) override;
    void RememberPort(const InterfacePtr<IKorvoPort>& APort) override;

private:
    // The first state whose unique id equals APortUniqueId without regard to case.
    TPortLastState* FindPortState(const QString& APortUniqueId);

    std::vector<std::unique_ptr<TPortLastState>> FPortStates;
};

} // namespace gatecraft
