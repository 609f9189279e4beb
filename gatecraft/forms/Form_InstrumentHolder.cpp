/*
 * Supplies the rack of soft-device instruments and bundles it with the board and hard-device racks
 * into one command target. A command passes a device link; RackFor picks the rack by the interface
 * the link supports, and for soft devices the host's own rack is asked first through HostRackFor.
 * The set registers itself with the workbench commands when built and withdraws when destroyed, so
 * it has to outlive any command sent to it.
 */
#include "gatecraft/forms/Form_InstrumentHolder.h"

#include "gatecraft/forms/Form_PhysicalDeviceHolder.h"
#include "gatecraft/forms/Form_TessaplexDeviceHolder.h"
#include "gatecraft/model/DeviceLink.h"
#include "gatecraft/model/KorvoWorkbench.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/idl/HostRackInterfaces.h"

namespace gatecraft {

TInstrumentHolderForm::TInstrumentHolderForm(QWidget* AOwner)
    : TDeviceHolderForm(QStringLiteral("Instrument Rack - Soft Devices"), AOwner) {
    setObjectName(QStringLiteral("InstrumentHolderForm"));
    SetPanelName(GetRackPanelName());
}

// The count and the devices are read from the workbench on each call and nothing is cached;
// without a workbench the rack is simply empty.
int32_t TInstrumentHolderForm::GetDeviceCount() {
    const InterfacePtr<IKorvoWorkbench_Internal> workbench = KorvoWorkbench();
    return workbench ? workbench->GetSoftDeviceCount() : 0;
}

InterfacePtr<IDeviceLink> TInstrumentHolderForm::GetDevice(int32_t AIndex) {
    const InterfacePtr<IKorvoWorkbench_Internal> workbench = KorvoWorkbench();
    return workbench ? workbench->GetSoftDevice(AIndex) : nullptr;
}

// ---------------------------------------------------------------------------------------
// TDeviceHolderRacks

TDeviceHolderRacks::TDeviceHolderRacks()
    : FSoftDevices(std::make_unique<TInstrumentHolderForm>())
    , FBoardDevices(std::make_unique<TTessaplexDeviceHolderForm>())
    , FHardDevices(std::make_unique<TPhysicalDeviceHolderForm>()) {
    // Registered in the body, after the initialiser list has made all three racks, so a command
    // that arrives finds them complete.
    if (TKorvoWorkbenchCommands* commands = WorkbenchCommands()) commands->Shared.SetCommandsTarget(this);
}

TDeviceHolderRacks::~TDeviceHolderRacks() {
    // The target is cleared only while it is still this object. If another set has registered in
    // the meantime, its registration stays.
    if (TKorvoWorkbenchCommands* commands = WorkbenchCommands();
        commands && commands->Shared.GetCommandsTarget() == this)
        commands->Shared.SetCommandsTarget(nullptr);
}

std::vector<TDeviceHolderForm*> TDeviceHolderRacks::All() const {
    return {FSoftDevices.get(), FBoardDevices.get(), FHardDevices.get()};
}

TDeviceHolderForm* TDeviceHolderRacks::RackFor(const InterfacePtr<IDeviceLink>& ALink) const {
    InterfacePtr<IDeviceLink_Board> board;
    InterfacePtr<IDeviceLink_Hard> hard;
    InterfacePtr<IDeviceLink_Soft> soft;
    // The order of the tests decides for a link that supports more than one of these interfaces:
    // board wins over hard, hard over soft.
    if (Supports(ALink, board)) return FBoardDevices.get();
    if (Supports(ALink, hard)) return FHardDevices.get();
    if (Supports(ALink, soft)) return FSoftDevices.get();
    return nullptr;
}

void TDeviceHolderRacks::IdleTick() {
    for (TDeviceHolderForm* rack : All())
        rack->IdleTick();
}

void TDeviceHolderRacks::HandleNotification(const InterfacePtr<INotification>& ANotification) {
    for (TDeviceHolderForm* rack : All())
        rack->HandleNotification(ANotification);
}

void TDeviceHolderRacks::HidePanels() {
    for (TDeviceHolderForm* rack : All())
        rack->SetRackPanelVisible(false);
}

void TDeviceHolderRacks::HideSoftDevicePanels() {
    // Runs from the last device to the first, so the indices still to come stay valid if hiding a
    // panel shortens the list.
    for (int32_t i = FSoftDevices->GetDeviceCount() - 1; i >= 0; --i)
        FSoftDevices->HidePanel(FSoftDevices->GetDevice(i));
}

InterfacePtr<IHostInstrumentRack>
TDeviceHolderRacks::HostRackFor(const InterfacePtr<IDeviceLink>& ALink) const {
    InterfacePtr<IHostInstrumentRack> hostRack;
    // Board, hard and unknown links get a null rack here, which sends the callers on to the form's
    // own racks.
    if (RackFor(ALink) != FSoftDevices.get()) return hostRack;
    if (const InterfacePtr<IClient> client = Client()) Supports(client, hostRack);
    return hostRack;
}

void TDeviceHolderRacks::ShowInstrument(const InterfacePtr<IDeviceLink>& ALink) {
    // One instrument view cannot sit in two racks: where the host has a rack of its own,
    // a soft device's instrument is shown there.
    if (const InterfacePtr<IHostInstrumentRack> hostRack = HostRackFor(ALink))
        if (hostRack->ShowInstrument(ALink)) return;
    // Reached when there is no host rack or when it returned false for this link.
    if (TDeviceHolderForm* rack = RackFor(ALink)) rack->ShowPanel(ALink);
}

void TDeviceHolderRacks::HideInstrument(const InterfacePtr<IDeviceLink>& ALink) {
    if (const InterfacePtr<IHostInstrumentRack> hostRack = HostRackFor(ALink))
        if (hostRack->HideInstrument(ALink)) return;
    if (TDeviceHolderForm* rack = RackFor(ALink)) rack->HidePanel(ALink);
}

bool TDeviceHolderRacks::IsInstrumentShown(const InterfacePtr<IDeviceLink>& ALink) {
    if (const InterfacePtr<IHostInstrumentRack> hostRack = HostRackFor(ALink)) {
        const int32_t state = hostRack->InstrumentState(ALink);
        // A negative state means the host rack has no answer, and the form's rack decides. Zero is
        // hidden and a positive value is shown: 0 returns false at once, -1 falls through.
        if (state >= 0) return state > 0;
    }
    const TDeviceHolderForm* rack = RackFor(ALink);
    return rack && rack->IsShown(ALink);
}

void TDeviceHolderRacks::ShowPhysicalDevice(const InterfacePtr<IDeviceLink>& ALink) {
    // Goes straight to the rack of the link's kind, without asking the host's rack as
    // ShowInstrument does.
    if (TDeviceHolderForm* rack = RackFor(ALink)) rack->ShowPanel(ALink);
}

} // namespace gatecraft
