// "Configure": the devices of the virtual port, switching and changing devices, and the
// support pages.
#pragma once

#include "gatecraft/commands/WorkbenchCommandsContext.h"

namespace gatecraft {

// The settings "WebAddresses" of the Gatecraft options that VendorToolSupport,
// VendorDeviceSupport and TessaplexUpdates open, with their defaults.
QString ConfigureWebAddress(int32_t AConfigureAction);

class TConfigureCommands : public TWorkbenchCommandGroup {
public:
    using TWorkbenchCommandGroup::TWorkbenchCommandGroup;
    void Configure(const QString& AParameters);
    void GetConfigureState(const QString& AParameters, TWorkbenchCommandState& AState);
    void AddHardDeviceCopyToVirtualPort(const InterfacePtr<IDeviceLink>& ALink);

private:
    void AddHardDevice(const QString& AParameters);
    void AddVirtualHardLink(const InterfacePtr<IKorvoPort_Internal>& APort, const QString& AName,
                            const InterfacePtr<IProjectLink>& AProjectLink, const QString& AConfiguration);
    void RemoveCurrentHardDevice(const QString& AParameters);
    // The hard device the parameters' 0-based "Index" names, else the focused one.
    InterfacePtr<IDeviceLink> IndexedOrFocusedHardDevice(const QString& AParameters);
    void ChangeDevice(const QString& AParameters);
    void EditVirtualPortDevices();
    void SwitchDevices(const QString& AParameters);
    void SwitchSoftDevices(const QString& AParameters);
    void SwitchDevicesState(const QString& AParameters, TWorkbenchCommandState& AState);
};

} // namespace gatecraft
