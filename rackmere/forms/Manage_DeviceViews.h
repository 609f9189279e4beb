// The host's side of the road that puts an instrument in the rack: the soft devices of
// the devices view's ports, which of them are rack instruments, and showing or hiding
// each in the Instrument Rack or in a floating window of its own.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <QObject>
#include <QPointer>

#include "platform/StringList.h"
#include "rtl/idl/InstrumentDriverInterfaces.h"
#include "rtl/idl/KorvoNotificationInterfaces.h"
#include "rtl/idl/KorvoWorkspaceInterfaces.h"

class QAction;
class QMenu;
class QScrollArea;
class QWidget;

namespace rackmere {

class TInstrumentHolderForm;
class TInstrumentPanelForm;

using TDeviceLinks = std::vector<InterfacePtr<IDeviceLink>>;

// Why the devices view's commands are refused while its module is not loaded.
extern const QString cNoDevicesView;
// Why a list of rack instruments is empty while boards are connected.
extern const QString cNoRackInstruments;

// The devices view's workbench (GetKorvoWorkbench); tests put a workbench of their own in
// its place. Returns the previous source; an empty one restores the devices view.
using TWorkbenchSource = std::function<InterfacePtr<IKorvoWorkbench>()>;
TWorkbenchSource SetKorvoWorkbenchSource(TWorkbenchSource ASource);
InterfacePtr<IKorvoWorkbench> KorvoWorkbench();
// While the program's servers start (its window is shown first), the rack asks for no
// devices view: asking would start that module alone, out of the servers' order, or reach
// it half started. KorvoWorkbench answers nil until the start is no longer pending.
void SetServersStartPending(bool APending);

// The soft devices of every port, in port order: the list the manager and the rack index.
TDeviceLinks SoftDeviceLinks();
// Position of the port among the workbench's ports (same object); -1 when absent.
int32_t KorvoPortIndex(IKorvoPort* APort);
// The port whose soft devices hold the link (the same object); none when no port does.
InterfacePtr<IKorvoPort> OwningPort(IDeviceLink* ALink);
// "<JTAG port index>/" of the cable that reaches the link's device, as the instrument's
// panel shows it (the port's place among the devices view's ports for a port without a
// cable); empty when no port holds the link.
QString PortLabel(IDeviceLink* ALink);
// "<JTAG port index>/<JTAG index>", or the JTAG index alone when the link's port is unknown.
QString DeviceLabel(const InterfacePtr<IDeviceLink>& ALink);
// An instrument's entry in the tray and rack menus: its label, ": " and the core's
// designator with its library reference in brackets (the reference alone without a
// designator), or the device's description without a core.
QString InstrumentCaption(const InterfacePtr<IDeviceLink>& ALink);
// Why the menus list no instruments now.
QString NoInstrumentsReason();

class TDeviceViewManager : public QObject {
public:
    // AOwner is the main window: the rack fills it.
    explicit TDeviceViewManager(QWidget* AOwner);
    ~TDeviceViewManager() override;

    TDeviceLinks GetSoftDeviceLinks() const { return SoftDeviceLinks(); }
    int32_t GetSoftDeviceLinkCount() const { return static_cast<int32_t>(SoftDeviceLinks().size()); }
    InterfacePtr<IDeviceLink> GetSoftDeviceLink(int32_t AIndex) const;
    int32_t GetKorvoPortIndex(IKorvoPort* APort) const { return KorvoPortIndex(APort); }
    QString GetDeviceLabel(const InterfacePtr<IDeviceLink>& ALink) const { return DeviceLabel(ALink); }

    bool IsRackDevice(const InterfacePtr<IDeviceLink>& ALink) const;
    bool SupportsViewer(const InterfacePtr<IDeviceLink>& ALink) const;
    bool GetCustomInstrument(const InterfacePtr<IDeviceLink>& ALink,
                             InterfacePtr<IKorvoCustomInstrument>& AOut) const;
    bool GetDigitalIOApplication(const InterfacePtr<IDeviceLink>& ALink,
                                 InterfacePtr<IKorvoDigitalIOApplication>& AOut) const;
    bool IsDigitalIOOrMemoryInstrument(const InterfacePtr<IDeviceLink>& ALink) const;
    TInstrumentPanelForm* FindPanelForm(const InterfacePtr<IDeviceLink>& ALink) const;
    bool IsInstrumentShown(const InterfacePtr<IDeviceLink>& ALink) const;
    void ShowInstrument(const InterfacePtr<IDeviceLink>& ALink);
    void HideInstrument(const InterfacePtr<IDeviceLink>& ALink);
    void OpenPanelForm(const InterfacePtr<IDeviceLink>& ALink);
    void ClosePanelForm(const InterfacePtr<IDeviceLink>& ALink);
    bool AnyDigitalIOApplication(const TDeviceLinks& ALinks) const;
    bool AutoShowInstrument(const InterfacePtr<IDeviceLink>& ALink, bool AAnyApplication) const;
    InterfacePtr<IDeviceLink> FindLinkByInstrumentID(uint8_t AID) const;
    void HandleKorvoNotification(const InterfacePtr<IKorvoNotification>& ANotification);
    // False when the menu must not open (a request is being carried out).
    bool BuildTrayMenu(QMenu* AMenu);
    void InstrumentMenuItemClick(int32_t ATag);
    // Whether the devices view is live; false without it.
    bool Live() const;
    // Switches live on or off; a refusal is explained in a message.
    void LiveMenuItemClick();
    // A menu's "Live" switch: ticked while live, LiveMenuItemClick when chosen.
    QAction* NewLiveItem(QObject* AOwner);
    void ShowRack();
    void HideRack();

    bool Busy() const { return FBusy; }
    TInstrumentHolderForm* Rack() const { return FRack; }
    // The scroll area in the owner window that holds the rack; none without an owner.
    QScrollArea* RackScroller() const;
    QWidget* OwnerWindow() const { return FOwner; }
    // The floating instrument windows, in the order they were opened.
    std::vector<TInstrumentPanelForm*> PanelForms() const;

    TStringList ExcludedFamilies;

private:
    QWidget* FOwner;
    TInstrumentHolderForm* FRack = nullptr;
    QPointer<QScrollArea> FScroller;
    std::vector<QPointer<TInstrumentPanelForm>> FPanelForms;
    bool FBusy = false;
};

} // namespace rackmere
