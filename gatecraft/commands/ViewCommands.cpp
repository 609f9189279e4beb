/*
 * Opens the devices view, works out how its menu entries look for a given target, and opens the
 * device browser. The entry for a single port takes its visibility and caption from the
 * workbench's current port list; the other targets have a fixed state or keep the one passed in.
 */
#include "gatecraft/commands/ViewCommands.h"

#include "gatecraft/commands/WorkbenchCommandHelpers.h"
#include "gatecraft/model/KorvoWorkbench.h"
#include "gatecraft/model/Utils_KorvoWorkbench.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/device/Rt_KorvoDeviceBinders.h"
#include "rtl/device/Rt_KorvoWorkspace.h"
#include "rtl/util/Rt_Param.h"

namespace gatecraft {

using namespace command_helpers;

void TViewCommands::ShowDevicesView(const QString&) {
    const InterfacePtr<IClient> client = Client();
    if (!client) return;
    if (const InterfacePtr<IServerDocument> document =
            client->OpenDocument(QStringLiteral("GATECRAFT"), QStringLiteral("Devices.Gatecraft")))
        client->ShowDocument(document);
}

void TViewCommands::GetShowDevicesViewState(const QString& AParameters, TWorkbenchCommandState& AState) {
    bool hasTarget = false;
    const QString targetText = Value(AParameters, QStringLiteral("Target"), &hasTarget);
    // A missing "Target" means the whole view, not an unknown target.
    const TDevicesViewTarget target =
        hasTarget ? GetDevicesViewTargetFromString(targetText) : eDevicesViewTarget_All;
    switch (target) {
    case eDevicesViewTarget_All:
    case eDevicesViewTarget_Live:
    case eDevicesViewTarget_Virtual:
        AState.Enabled = AState.Visible = true;
        break;
    case eDevicesViewTarget_SinglePort: {
        // Hidden until a valid port is found, so a missing "TargetIndex" or a number past the last
        // port hides the entry.
        AState.Enabled = AState.Visible = false;
        bool found = false;
        const QString text = Value(AParameters, QStringLiteral("TargetIndex"), &found);
        int32_t n = 0;
        if (!found) break;
        // Text that is not a number counts as port 0. Numbers start at 0 here: with two ports, 0
        // and 1 show an entry and 2 does not.
        if (!DecimalTextToInteger(text, n)) n = 0;
        IKorvoWorkbench_Internal* workbench = Workbench();
        if (workbench && n >= 0 && n < workbench->GetKorvoPortCount()) {
            AState.Enabled = AState.Visible = true;
            AState.Caption = workbench->GetKorvoPort(n)->GetShortDescription();
        }
        break;
    }
    case eDevicesViewTarget_Stored:
        AState.Enabled = AState.Visible = false;
        break;
    case eDevicesViewTarget_None:
        break;
    }
}

void TViewCommands::BrowsePhysicalDevices(const QString&) {
    if (const InterfacePtr<IDeviceManager> manager = GetDeviceManager()) {
        // Held in a named array because the call takes a writable character pointer, which must
        // stay valid until it returns.
        QByteArray mode("Mode=Browse");
        manager->ChoosePhysicalDevice(manager->GetDefaultDevice(), mode.data());
    }
}

} // namespace gatecraft
