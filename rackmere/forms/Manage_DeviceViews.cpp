/*
 * Keeps the rack and the instrument windows in step with the boards behind the workbench, and
 * builds the tray menu entries that show and hide instruments. Everything starts from
 * KorvoWorkbench, which is asked afresh on each use and may answer null. SoftDeviceLinks flattens
 * its ports into one list, whose indexes serve as the menu entries' tags. Notifications and menu
 * clicks both end in ShowInstrument or HideInstrument, which choose between a custom action, a
 * rack tile and a separate panel window. FBusy is shared by these two and BuildTrayMenu, so a
 * nested request is dropped instead of running inside another.
 */
#include "rackmere/forms/Manage_DeviceViews.h"

#include <QAction>
#include <QMenu>
#include <QScrollArea>
#include <QStringList>
#include <QWidget>

#include "platform/Application.h"
#include "rackmere/client/HostLog.h"
#include "rackmere/forms/Form_InstrumentHolder.h"
#include "rackmere/forms/Form_InstrumentPanel.h"
#include "rackmere/forms/Main_Form.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/device/Rt_KorvoDeviceBinders.h"
#include "rtl/device/Rt_KorvoWorkspace.h"

namespace rackmere {

namespace {

// The static lives inside the function so that it is built on first use, whatever the order in
// which other units initialise.
TWorkbenchSource& WorkbenchSource() {
    static TWorkbenchSource source;
    return source;
}

// While this is set and no source is installed, KorvoWorkbench answers null without calling
// GetKorvoWorkbench.
bool GServersStartPending = false;

// A null device supports nothing, so callers may pass the result of a failed lookup. The name is
// copied into a byte array to hand Supports a writable buffer instead of the literal.
bool DeviceSupports(IKorvoDevice* ADevice, const char* AAction) {
    QByteArray action(AAction);
    return ADevice && ADevice->Supports(action.data()) != 0;
}

// Whether the device's first custom action can run now: a bank that offers the action only
// in name (no application behind it) would otherwise take the place of its viewer and
// show nothing.
bool CustomActionAvailable(IKorvoDevice* ADevice) {
    // All results start as zero or empty, so a device that fills in nothing counts as unavailable.
    // Index 0 is the same action that ShowInstrument executes.
    LongBool enabled = 0, checked = 0, visible = 0;
    char caption[1024] = {};
    char imageFile[1024] = {};
    ADevice->CustomAction_GetState(0, enabled, checked, visible, caption, imageFile);
    return enabled != 0 && visible != 0;
}

// The progress report of a notification: the tray icon animates while it runs.
class TProgressReport {
public:
    // The end code is sent from the destructor, so the animation stops on every way out of the
    // scope, an exception included.
    TProgressReport() { MainForm_ProgressState(-5); }
    ~TProgressReport() { MainForm_ProgressState(-6); }
    void Step() { MainForm_ProgressState(-7); }
};

// Sets a flag for the lifetime of the object, also when an exception passes.
class TBusyGuard {
public:
    // The flag is cleared at the end without regard to its earlier value. Guards on one flag must
    // therefore not be nested: test the flag first and return if it is set.
    explicit TBusyGuard(bool& AFlag)
        : FFlag(AFlag) {
        FFlag = true;
    }
    ~TBusyGuard() { FFlag = false; }

private:
    // Held by reference, so the flag must outlive the guard.
    bool& FFlag;
};

// Devices of this name are listed in the tray menu but cannot be chosen.
const QString cGenericDevice = QStringLiteral("GenericDevice");

// A chain's devices by name with the ID code the chain answered, "none" for an empty chain.
template <class FLink> QString ChainText(int32_t ACount, FLink&& ALink) {
    // Null links are skipped, and a chain of nothing but null links also reads "none". The ID code
    // is padded to eight upper-case hex digits: 0xa1b2c gives " (000A1B2C)". A link without a JTAG
    // device is listed by its name alone.
    QStringList devices;
    for (int32_t i = 0; i < ACount; ++i) {
        const InterfacePtr<IDeviceLink> link = ALink(i);
        if (!link) continue;
        QString text = link->GetDeviceName();
        if (const InterfacePtr<IJTagDevice> device = link->GetJTAGDevice())
            text +=
                QStringLiteral(" (%1)").arg(device->GetIdCodeFromDevice(), 8, 16, QLatin1Char('0')).toUpper();
        devices << text;
    }
    return devices.isEmpty() ? QStringLiteral("none") : devices.join(QStringLiteral(", "));
}

// One log line per port with a board: what its three chains hold, as the scan found them.
void LogConnectedPorts(IKorvoWorkbench& AWorkbench) {
    for (int32_t p = 0; p < AWorkbench.GetKorvoPortCount(); ++p) {
        const InterfacePtr<IKorvoPort> port = AWorkbench.GetKorvoPort(p);
        if (!port || port->GetBoardDeviceCount() == 0) continue;
        HostLog_Write(
            QStringLiteral("JTAG %1: board controller %2; hard devices %3; soft devices %4")
                .arg(port->GetShortDescription(),
                     ChainText(port->GetBoardDeviceCount(),
                               [&](int32_t i) { return port->GetBoardDevice(i); }),
                     ChainText(port->GetHardDeviceCount(), [&](int32_t i) { return port->GetHardDevice(i); }),
                     ChainText(port->GetSoftDeviceCount(),
                               [&](int32_t i) { return port->GetSoftDevice(i); })));
    }
}

} // namespace

const QString cNoDevicesView = QStringLiteral("The devices view is not loaded.");
const QString cNoRackInstruments = QStringLiteral("The connected boards have no rack instruments");

// Hands back the source that was in force, so a caller can put it back later. An empty source
// returns KorvoWorkbench to its normal path.
TWorkbenchSource SetKorvoWorkbenchSource(TWorkbenchSource ASource) {
    return std::exchange(WorkbenchSource(), std::move(ASource));
}

void SetServersStartPending(bool APending) {
    GServersStartPending = APending;
}

// An installed source wins even while the servers' start is pending. Callers must be ready for
// null.
InterfacePtr<IKorvoWorkbench> KorvoWorkbench() {
    if (WorkbenchSource()) return WorkbenchSource()();
    return GServersStartPending ? nullptr : GetKorvoWorkbench();
}

// The order is port by port, then along each port's chain. With 2, 0 and 3 soft devices on three
// ports, index 3 is the second device of the third port. An index is good only as long as the
// chains stay as they were, since the list is rebuilt on each call. Without a workbench the list
// is empty.
TDeviceLinks SoftDeviceLinks() {
    TDeviceLinks links;
    const InterfacePtr<IKorvoWorkbench> workbench = KorvoWorkbench();
    if (!workbench) return links;
    const int32_t portCount = workbench->GetKorvoPortCount();
    for (int32_t i = 0; i < portCount; ++i) {
        const InterfacePtr<IKorvoPort> port = workbench->GetKorvoPort(i);
        const int32_t count = port->GetSoftDeviceCount();
        for (int32_t j = 0; j < count; ++j)
            links.push_back(port->GetSoftDevice(j));
    }
    return links;
}

// Ports are matched by interface pointer. A null port, a missing workbench and an unknown port all
// give -1.
int32_t KorvoPortIndex(IKorvoPort* APort) {
    const InterfacePtr<IKorvoWorkbench> workbench = KorvoWorkbench();
    if (!APort || !workbench) return -1;
    const int32_t count = workbench->GetKorvoPortCount();
    for (int32_t i = 0; i < count; ++i)
        if (workbench->GetKorvoPort(i).Get() == APort) return i;
    return -1;
}

// The port that holds the link among its soft devices: the devices view's own link
// interface is not shared with the host, so the ports are searched for the link.
InterfacePtr<IKorvoPort> OwningPort(IDeviceLink* ALink) {
    const InterfacePtr<IKorvoWorkbench> workbench = KorvoWorkbench();
    if (!ALink || !workbench) return nullptr;
    const int32_t portCount = workbench->GetKorvoPortCount();
    for (int32_t i = 0; i < portCount; ++i) {
        const InterfacePtr<IKorvoPort> port = workbench->GetKorvoPort(i);
        const int32_t count = port->GetSoftDeviceCount();
        for (int32_t j = 0; j < count; ++j)
            if (port->GetSoftDevice(j).Get() == ALink) return port;
    }
    return nullptr;
}

// Gives the port part of a label, such as "0/", or an empty string when no port holds the link.
QString PortLabel(IDeviceLink* ALink) {
    // The cable's place in the JTAG port list, as the instrument's own panel shows it: the
    // devices view's port list also holds ports that are offline, so its places differ.
    // A port without a cable keeps its place among the devices view's ports.
    const InterfacePtr<IKorvoPort> port = OwningPort(ALink);
    if (!port) return QString();
    // A negative index stands for "not found yet": it remains when the port has no cable, or when
    // the cable is not in the JTAG list, and then the workbench's own numbering is used.
    int32_t index = -1;
    if (const InterfacePtr<IJtagPort> jtagPort = port->GetJtagPort())
        index = GetJTagPortIndex(jtagPort.Get());
    if (index < 0) index = KorvoPortIndex(port.Get());
    return QString::number(index) + u'/';
}

// JTAG index 3 on port 0 gives "0/3". A link without a device gives "0/-1", and one without a port
// just the index.
QString DeviceLabel(const InterfacePtr<IDeviceLink>& ALink) {
    const InterfacePtr<IKorvoDevice> device = ALink->GetKorvoDevice();
    return PortLabel(ALink.Get()) + QString::number(device ? device->JTagIndex() : -1);
}

// With the label "0/3", designator "U1" and reference "COUNTER" this gives "0/3: U1 (COUNTER)";
// without a designator it is "0/3: COUNTER". Blanks alone count as empty after trimming. The
// device's description is used only when the link has no core.
QString InstrumentCaption(const InterfacePtr<IDeviceLink>& ALink) {
    QString caption = DeviceLabel(ALink) + QStringLiteral(": ");
    if (const InterfacePtr<IKorvoCore> core = ALink->GetKorvoCore()) {
        const QString designator = core->GetComponentDesignator().trimmed();
        const QString reference = core->GetLibraryReference().trimmed();
        if (designator.isEmpty()) return caption + reference;
        return caption + designator +
               (reference.isEmpty() ? QString() : QStringLiteral(" (") + reference + u')');
    }
    const InterfacePtr<IKorvoDevice> device = ALink->GetKorvoDevice();
    return caption + (device ? device->GetDeviceDescription() : QString());
}

// The tests run from the most basic condition upwards, so the answer names the first thing that
// stands in the way. The last reason is right only once all the others have been ruled out.
QString NoInstrumentsReason() {
    const InterfacePtr<IKorvoWorkbench> workbench = KorvoWorkbench();
    if (!workbench) return cNoDevicesView;
    const InterfacePtr<IKorvoWorkbenchPreferences> preferences = workbench->Preferences();
    if (!preferences || !preferences->GetLive())
        return QStringLiteral("Go live to see the instruments of the connected boards");
    if (!workbench->GetIsConnected()) return QStringLiteral("No board is connected");
    return cNoRackInstruments;
}

TDeviceViewManager::TDeviceViewManager(QWidget* AOwner)
    : QObject(AOwner)
    , FOwner(AOwner) {
    // The list is made sorted before any name goes in, because Find relies on the order and
    // dupIgnore works only on a sorted list. Ignoring case lets a driver spell its family name
    // either way.
    ExcludedFamilies.SetSorted(true);
    ExcludedFamilies.SetCaseSensitive(false);
    ExcludedFamilies.SetDuplicates(dupIgnore);
    for (const char* name : {"COREMP7", "MICROBLAZE", "NIOS2", "PPC405A", "MRW165", "MRW3000", "MRW80",
                             "MRW51", "MRW52", "CROSSPOINT_SWITCH"})
        ExcludedFamilies.Add(QString::fromLatin1(name));
    // The rack scrolls where more instruments are shown than the screen is high.
    if (AOwner) {
        FScroller = new QScrollArea(AOwner);
        FScroller->setObjectName(QStringLiteral("RackScroller"));
        FScroller->setFrameShape(QFrame::NoFrame);
        FScroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The rack keeps the size it gives itself; a resizable widget would be fitted to the
        // viewport and never need scrolling.
        FScroller->setWidgetResizable(false);
        FScroller->setGeometry(AOwner->rect());
    }
    FRack = new TInstrumentHolderForm(this, AOwner);
    // From here the scroll area owns the rack as its child, which sets the order of deletion in
    // the destructor.
    if (FScroller) FScroller->setWidget(FRack);
    FRack->hide();
}

TDeviceViewManager::~TDeviceViewManager() {
    // The rack goes before the scroll area, which would otherwise delete it as its child and leave
    // this pointer to be deleted a second time.
    delete FRack;
    FRack = nullptr;
    delete FScroller.data();
    for (const QPointer<TInstrumentPanelForm>& form : FPanelForms)
        delete form.data();
}

// Throws EListError for a negative index or one past the end, which a menu entry can meet when the
// chains have shrunk since the menu was built.
InterfacePtr<IDeviceLink> TDeviceViewManager::GetSoftDeviceLink(int32_t AIndex) const {
    const TDeviceLinks links = SoftDeviceLinks();
    if (AIndex < 0 || AIndex >= static_cast<int32_t>(links.size()))
        throw EListError(QStringLiteral("Soft device index out of bounds (%1)").arg(AIndex));
    return links[static_cast<size_t>(AIndex)];
}

bool TDeviceViewManager::IsRackDevice(const InterfacePtr<IDeviceLink>& ALink) const {
    const InterfacePtr<IKorvoDevice> device = ALink->GetKorvoDevice();
    if (!device) return false;
    const InterfacePtr<IKorvoDriver> driver = device->KorvoDriver();
    const InterfacePtr<IJTagDevice> jtagDevice = ALink->GetJTAGDevice();
    if (!driver || !jtagDevice) return false;
    // Bit 28 is set in the code read from the chain before the comparison, so 0x01234093 and
    // 0x11234093 both match a driver whose code is 0x11234093. A difference in any other bit keeps
    // the device out of the rack.
    if ((jtagDevice->GetIdCodeFromDevice() | 0x10000000u) != driver->GetIdCode()) return false;
    int index = 0;
    if (ExcludedFamilies.Find(driver->GetFamilyName(), index)) return false;
    // Either way of showing itself is enough; ShowInstrument later decides which one is used.
    return DeviceSupports(device.Get(), "ShowViewer") || DeviceSupports(device.Get(), "CustomAction");
}

// This answer also separates the two places an instrument can be: with a viewer it is a tile in
// the rack, without one a panel window. ShowInstrument and HideInstrument must agree on it.
bool TDeviceViewManager::SupportsViewer(const InterfacePtr<IDeviceLink>& ALink) const {
    const InterfacePtr<IKorvoDevice> device = ALink->GetKorvoDevice();
    return DeviceSupports(device.Get(), "ShowViewer");
}

// The output is cleared first, so that a caller reusing one variable over several links never sees
// the interface of an earlier link after a false result. The driver is asked for the interface,
// not the device.
bool TDeviceViewManager::GetCustomInstrument(const InterfacePtr<IDeviceLink>& ALink,
                                             InterfacePtr<IKorvoCustomInstrument>& AOut) const {
    AOut.Reset();
    const InterfacePtr<IKorvoDevice> device = ALink->GetKorvoDevice();
    if (!device) return false;
    const InterfacePtr<IKorvoDriver> driver = device->KorvoDriver();
    return driver && Supports(driver, AOut);
}

bool TDeviceViewManager::GetDigitalIOApplication(const InterfacePtr<IDeviceLink>& ALink,
                                                 InterfacePtr<IKorvoDigitalIOApplication>& AOut) const {
    AOut.Reset();
    const InterfacePtr<IKorvoDevice> device = ALink->GetKorvoDevice();
    if (!device) return false;
    const InterfacePtr<IKorvoDriver> driver = device->KorvoDriver();
    return driver && Supports(driver, AOut);
}

// Recognised by device name alone, in any case of letters, and only when the link has a device.
bool TDeviceViewManager::IsDigitalIOOrMemoryInstrument(const InterfacePtr<IDeviceLink>& ALink) const {
    if (!ALink->GetKorvoDevice()) return false;
    const QString name = ALink->GetDeviceName();
    return name.compare(QStringLiteral("DIGITAL_IO"), Qt::CaseInsensitive) == 0 ||
           name.compare(QStringLiteral("MEMORY_INSTRUMENT"), Qt::CaseInsensitive) == 0;
}

// Returns a separate list of the windows that still exist, so callers may close windows while they
// walk it. Entries of destroyed windows are passed over.
std::vector<TInstrumentPanelForm*> TDeviceViewManager::PanelForms() const {
    std::vector<TInstrumentPanelForm*> forms;
    for (const QPointer<TInstrumentPanelForm>& form : FPanelForms)
        if (form) forms.push_back(form.data());
    return forms;
}

// Windows are matched by device rather than by link, so a window is still found when the same
// device is reached through another link.
TInstrumentPanelForm* TDeviceViewManager::FindPanelForm(const InterfacePtr<IDeviceLink>& ALink) const {
    const InterfacePtr<IKorvoDevice> device = ALink->GetKorvoDevice();
    if (!device) return nullptr;
    for (TInstrumentPanelForm* form : PanelForms())
        if (form->ShowsDevice(device.Get())) return form;
    return nullptr;
}

bool TDeviceViewManager::IsInstrumentShown(const InterfacePtr<IDeviceLink>& ALink) const {
    return FRack->IsInRack(ALink) || FindPanelForm(ALink) != nullptr;
}

// A call made while another show or hide is running is ignored.
void TDeviceViewManager::HideInstrument(const InterfacePtr<IDeviceLink>& ALink) {
    if (FBusy) return;
    TBusyGuard busy(FBusy);
    if (SupportsViewer(ALink))
        FRack->RemoveInstrument(ALink);
    else
        ClosePanelForm(ALink);
}

// The order of the choices matters. A driver with an application gets its custom action even if it
// has a viewer too. A DIGITAL_IO device without an application gets the action only if it can run
// now; if that is disabled and the device has a viewer, it becomes a rack tile. A panel window is
// the last resort.
void TDeviceViewManager::ShowInstrument(const InterfacePtr<IDeviceLink>& ALink) {
    if (FBusy || !IsRackDevice(ALink)) return;
    // Set while the action or window code runs, and cleared even if a custom action throws; left
    // set, it would block every later show, hide and tray menu.
    TBusyGuard busy(FBusy);
    InterfacePtr<IKorvoDigitalIOApplication> application;
    const InterfacePtr<IKorvoDevice> device = ALink->GetKorvoDevice();
    if (GetDigitalIOApplication(ALink, application))
        device->CustomAction_Execute(0);
    else if (IsDigitalIOOrMemoryInstrument(ALink) && DeviceSupports(device.Get(), "CustomAction") &&
             CustomActionAvailable(device.Get()))
        device->CustomAction_Execute(0);
    else if (SupportsViewer(ALink))
        FRack->AddInstrument(ALink);
    else
        OpenPanelForm(ALink);
}

void TDeviceViewManager::OpenPanelForm(const InterfacePtr<IDeviceLink>& ALink) {
    if (FindPanelForm(ALink)) return;
    auto* form = new TInstrumentPanelForm(this, ALink);
    // Entered in the list before it is shown, so that code run by show() already finds the window
    // and does not open a second one for the device.
    FPanelForms.emplace_back(form);
    form->show();
}

void TDeviceViewManager::ClosePanelForm(const InterfacePtr<IDeviceLink>& ALink) {
    if (TInstrumentPanelForm* form = FindPanelForm(ALink)) form->close();
}

bool TDeviceViewManager::AnyDigitalIOApplication(const TDeviceLinks& ALinks) const {
    InterfacePtr<IKorvoDigitalIOApplication> application;
    for (const InterfacePtr<IDeviceLink>& link : ALinks)
        if (GetDigitalIOApplication(link, application)) return true;
    return false;
}

// A custom instrument's own setting comes first. Next, DIGITAL_IO and MEMORY_INSTRUMENT devices
// give way when any application is among the links: with a DIGITAL_IO and a separate application
// that auto-runs, only the application opens. Devices with neither interface are shown by default.
bool TDeviceViewManager::AutoShowInstrument(const InterfacePtr<IDeviceLink>& ALink,
                                            bool AAnyApplication) const {
    InterfacePtr<IKorvoCustomInstrument> custom;
    if (GetCustomInstrument(ALink, custom)) return custom->GetAutoShow();
    if (IsDigitalIOOrMemoryInstrument(ALink)) return !AAnyApplication;
    InterfacePtr<IKorvoDigitalIOApplication> application;
    if (!GetDigitalIOApplication(ALink, application)) return true;
    return application->GetAutoRun();
}

// The first link in list order wins when several instruments share an ID; null means that none has
// it.
InterfacePtr<IDeviceLink> TDeviceViewManager::FindLinkByInstrumentID(uint8_t AID) const {
    InterfacePtr<IKorvoCustomInstrument> custom;
    for (const InterfacePtr<IDeviceLink>& link : SoftDeviceLinks())
        if (GetCustomInstrument(link, custom) && custom->GetID() == AID) return link;
    return nullptr;
}

void TDeviceViewManager::HandleKorvoNotification(const InterfacePtr<IKorvoNotification>& ANotification) {
    // The rack receives every notification, including the codes that are dropped just below.
    FRack->HandleNotification(ANotification);
    const int32_t code = ANotification->GetCode();
    // These codes leave before the progress report is created, so they do not set the tray icon
    // moving.
    if (code == cKorvoBeginUpdate || code == cKorvoEndUpdate || code == cKorvoOnIdle) return;
    const InterfacePtr<IKorvoWorkbench> workbench = KorvoWorkbench();
    if (!workbench) return; // without the devices view there is nothing to keep in step
    TProgressReport progress;
    // Windows in kept still show a present device. Links in remaining have no window and are
    // candidates for showing. When nothing is connected both stay empty, so every panel window
    // closes and nothing opens.
    std::vector<TInstrumentPanelForm*> kept;
    TDeviceLinks remaining;
    if (workbench->GetIsConnected()) {
        const std::vector<TInstrumentPanelForm*> forms = PanelForms();
        for (const InterfacePtr<IDeviceLink>& link : SoftDeviceLinks()) {
            remaining.push_back(link);
            progress.Step();
            const InterfacePtr<IKorvoDevice> device = link->GetKorvoDevice();
            for (TInstrumentPanelForm* form : forms)
                if (device && form->ShowsDevice(device.Get())) {
                    // The link was added at the top of the loop on the assumption that it has no
                    // window; now that one is found, it is taken out again.
                    remaining.pop_back();
                    kept.push_back(form);
                    break;
                }
        }
    }
    // Read again, since a window may have gone while the links were being walked. The pointers in
    // kept are only compared, never followed.
    const std::vector<TInstrumentPanelForm*> forms = PanelForms();
    for (auto it = forms.rbegin(); it != forms.rend(); ++it) {
        progress.Step();
        if (std::find(kept.begin(), kept.end(), *it) == kept.end()) (*it)->close();
    }
    if (code == cKorvoPortsChanged) {
        if (workbench->GetIsConnected()) LogConnectedPorts(*workbench);
        // Only links without a panel window count here, so an application that already has one
        // does not hold the others back.
        const bool anyApplication = AnyDigitalIOApplication(remaining);
        for (const InterfacePtr<IDeviceLink>& link : remaining) {
            progress.Step();
            // The user's own choice for that place outlives going live again.
            const std::optional<bool> chosen =
                SupportsViewer(link) ? FRack->RememberedShown(link) : std::nullopt;
            // A remembered "hidden" wins over an automatic "show", and the automatic answer counts
            // only where nothing is remembered. Links that are no rack devices may still be in the
            // list; ShowInstrument turns them away.
            if (chosen.value_or(AutoShowInstrument(link, anyApplication))) ShowInstrument(link);
        }
    } else if (code == cKorvoPortChainsChanged || code == cKorvoFPGAProgrammed) {
        // A programmed FPGA makes the drivers give their viewers back, so the rack drops the
        // tiles; the instruments it held come back with the new viewers, in their places.
        for (const InterfacePtr<IDeviceLink>& link : remaining) {
            // Only instruments remembered as shown return here. One without a remembered choice
            // stays away, unlike after a change of ports, where the automatic rule would decide.
            const InterfacePtr<IKorvoDevice> device = link->GetKorvoDevice();
            if (device && device->JTagIndex() != -1 && SupportsViewer(link) && !FRack->IsInRack(link) &&
                FRack->RememberedShown(link).value_or(false))
                ShowInstrument(link);
        }
    }
    // Done once after all changes, so tiles added or removed above are arranged together.
    FRack->LayoutInstruments();
}

// Rebuilds the changing top of the menu and leaves the fixed entries below it. Returns false, with
// the menu untouched, while an instrument is being shown or hidden.
bool TDeviceViewManager::BuildTrayMenu(QMenu* AMenu) {
    if (FBusy) return false;
    const QList<QAction*> actions = AMenu->actions();
    // Fixed entries must carry the tag -1. An entry without a tag reads as 0 and is deleted with
    // the old instrument entries. The walk uses a copy of the list, so removal does not disturb
    // it.
    for (auto it = actions.rbegin(); it != actions.rend(); ++it)
        if ((*it)->property("Tag").toInt() != -1) {
            AMenu->removeAction(*it);
            delete *it;
        }
    // A null position makes Qt append, which is what an empty menu needs.
    const auto insertAt0 = [AMenu](QAction* action) {
        const QList<QAction*> current = AMenu->actions();
        AMenu->insertAction(current.isEmpty() ? nullptr : current.first(), action);
    };
    const InterfacePtr<IKorvoWorkbench> workbench = KorvoWorkbench();
    const bool live = Live();
    int32_t added = 0;
    if (live && workbench->GetIsConnected()) {
        const TDeviceLinks links = SoftDeviceLinks();
        // The tag is the index among all soft devices, not the place in the menu. If the second of
        // three links is no rack device, the two entries carry the tags 0 and 2. Each entry goes
        // in at position "added", ahead of the fixed ones.
        for (int32_t i = 0; i < static_cast<int32_t>(links.size()); ++i) {
            const InterfacePtr<IDeviceLink>& link = links[static_cast<size_t>(i)];
            const InterfacePtr<IKorvoDevice> device = link->GetKorvoDevice();
            if (!device || !IsRackDevice(link)) continue;
            auto* item = new QAction(InstrumentCaption(link), AMenu);
            item->setCheckable(true);
            item->setChecked(IsInstrumentShown(link));
            item->setEnabled(device->GetDeviceName().compare(cGenericDevice, Qt::CaseInsensitive) != 0);
            item->setProperty("Tag", i);
            // The index is captured by value, and the manager as context object ends the
            // connection if it is destroyed before the menu.
            connect(item, &QAction::triggered, this, [this, i] { InstrumentMenuItemClick(i); });
            // In the devices' order, as the rack's menu lists them.
            AMenu->insertAction(AMenu->actions().value(added), item);
            ++added;
        }
    }
    // The placeholder's tag differs from -1, so the next rebuild removes it; the same holds for
    // the Live entry and the separator.
    if (!added) {
        auto* none = new QAction(QStringLiteral("<No Devices Found>"), AMenu);
        none->setProperty("Tag", 1);
        none->setEnabled(false);
        none->setToolTip(NoInstrumentsReason());
        insertAt0(none);
    }
    QAction* liveItem = NewLiveItem(AMenu);
    liveItem->setProperty("Tag", 1);
    insertAt0(liveItem);
    auto* separator = new QAction(AMenu);
    separator->setSeparator(true);
    separator->setProperty("Tag", 1);
    // Position 1 is directly below Live, where the first instrument or the placeholder now stands.
    // The result is Live, separator, instruments, fixed entries.
    AMenu->insertAction(AMenu->actions().value(1), separator);
    return true;
}

void TDeviceViewManager::InstrumentMenuItemClick(int32_t ATag) {
    // A driver's custom action may raise; from a menu's signal that would end the program,
    // so the error is shown as any other is.
    try {
        const InterfacePtr<IDeviceLink> link = GetSoftDeviceLink(ATag);
        if (!link->GetKorvoDevice()) return;
        // The real state decides, not the entry's check mark, which Qt has already flipped by the
        // time the signal arrives.
        if (IsInstrumentShown(link))
            HideInstrument(link);
        else
            ShowInstrument(link);
    } catch (...) {
        ApplicationHandleException(std::current_exception());
    }
}

// The check mark is a snapshot taken at creation; it does not follow later changes, so the entry
// is made anew for each menu. AOwner owns it.
QAction* TDeviceViewManager::NewLiveItem(QObject* AOwner) {
    auto* item = new QAction(QStringLiteral("Live"), AOwner);
    item->setCheckable(true);
    item->setChecked(Live());
    connect(item, &QAction::triggered, this, [this] { LiveMenuItemClick(); });
    return item;
}

// False also when the workbench or its preferences are missing, so true implies that both were
// there.
bool TDeviceViewManager::Live() const {
    const InterfacePtr<IKorvoWorkbench> workbench = KorvoWorkbench();
    const InterfacePtr<IKorvoWorkbenchPreferences> preferences =
        workbench ? workbench->Preferences() : nullptr;
    return preferences && preferences->GetLive();
}

void TDeviceViewManager::LiveMenuItemClick() {
    const InterfacePtr<IKorvoWorkbench> workbench = KorvoWorkbench();
    const InterfacePtr<IKorvoWorkbenchPreferences> preferences =
        workbench ? workbench->Preferences() : nullptr;
    if (!preferences) {
        ShowDialogWithCaption(QStringLiteral("Warning"),
                              QStringLiteral("Unable to go live. ") + cNoDevicesView, mtWarning,
                              TMsgDlgButtons{mbOK});
        return;
    }
    const bool wasLive = preferences->GetLive();
    preferences->SetLive(!wasLive);
    // The setting is read back because going live can be refused. Only a failed switch-on is
    // reported; switching off ends quietly.
    if (!wasLive && !preferences->GetLive())
        ShowDialogWithCaption(QStringLiteral("Warning"),
                              QStringLiteral("Unable to go live. Another instance is running"), mtWarning,
                              TMsgDlgButtons{mbOK});
}

// Null when the manager was created without an owner, as the rack then has no scroll area.
QScrollArea* TDeviceViewManager::RackScroller() const {
    return FScroller.data();
}

void TDeviceViewManager::ShowRack() {
    if (FScroller) FScroller->show();
    FRack->show();
}

// Only the rack is hidden; the scroll area around it stays as it is.
void TDeviceViewManager::HideRack() {
    FRack->hide();
}

} // namespace rackmere
