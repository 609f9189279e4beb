// The rack of the soft devices' instruments, and the three racks of the devices view as
// one set: the server module makes the set, the commands show and hide instruments
// through it, and the module hands it idle ticks and notifications.
#pragma once

#include <memory>

#include "gatecraft/commands/WorkbenchCommands.h"
#include "gatecraft/forms/Form_DeviceHolder.h"

class IHostInstrumentRack;

namespace gatecraft {

class TPhysicalDeviceHolderForm;
class TTessaplexDeviceHolderForm;

class TInstrumentHolderForm : public TDeviceHolderForm {
public:
    explicit TInstrumentHolderForm(QWidget* AOwner = nullptr);

    int32_t GetDeviceCount() override;
    InterfacePtr<IDeviceLink> GetDevice(int32_t AIndex) override;
    QString GetRackPanelName() override { return QStringLiteral("KorvoInstrumentPanel"); }
};

// The soft-device, board-controller and hard-device racks. While the set lives it is the
// target of the workbench commands, so that "ShowViewer" and "HideViewer" land in the rack
// of the device's kind.
class TDeviceHolderRacks : public TNonRefCountedObject<IDevicesViewCommandsTarget> {
public:
    TDeviceHolderRacks();
    ~TDeviceHolderRacks() override;
    TDeviceHolderRacks(const TDeviceHolderRacks&) = delete;
    TDeviceHolderRacks& operator=(const TDeviceHolderRacks&) = delete;

    TInstrumentHolderForm* SoftDevices() const { return FSoftDevices.get(); }
    TTessaplexDeviceHolderForm* BoardDevices() const { return FBoardDevices.get(); }
    TPhysicalDeviceHolderForm* HardDevices() const { return FHardDevices.get(); }
    // In the order the host registers their panels.
    std::vector<TDeviceHolderForm*> All() const;
    // The rack that holds instruments of the link's kind of device; none for other links.
    TDeviceHolderForm* RackFor(const InterfacePtr<IDeviceLink>& ALink) const;

    void IdleTick();
    void HandleNotification(const InterfacePtr<INotification>& ANotification);
    // Hides the three racks' panels in the host's current form.
    void HidePanels();
    // Takes every soft device's instrument out of its rack, before the devices release
    // what their views use.
    void HideSoftDevicePanels();

    // IDevicesViewCommandsTarget
    void ShowInstrument(const InterfacePtr<IDeviceLink>& ALink) override;
    void HideInstrument(const InterfacePtr<IDeviceLink>& ALink) override;
    bool IsInstrumentShown(const InterfacePtr<IDeviceLink>& ALink) override;
    void ShowPhysicalDevice(const InterfacePtr<IDeviceLink>& ALink) override;

private:
    // The host's own rack, when it has one and the link is a soft device's.
    InterfacePtr<IHostInstrumentRack> HostRackFor(const InterfacePtr<IDeviceLink>& ALink) const;

    std::unique_ptr<TInstrumentHolderForm> FSoftDevices;
    std::unique_ptr<TTessaplexDeviceHolderForm> FBoardDevices;
    std::unique_ptr<TPhysicalDeviceHolderForm> FHardDevices;
};

} // namespace gatecraft
