/*
 * Offers to replace an outdated USB JTAG driver, with the system calls passed in as steps so that
 * the flow does not depend on the real installer. CheckUSBDriverAtStartup reads the stored choice,
 * runs the check while it is on, and stores what the check box left.
 */
#include "gatecraft/UsbDriverCheck.h"

#include <unistd.h>

#include "platform/Registry.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_Process.h"
#include "rtl/device/Rt_KorvoDeviceBinders.h"
#include "rtl/files/Rt_SpecialFolders.h"

namespace gatecraft {

namespace {

const QString cOptionValue = QStringLiteral("CheckUSBDriverInstallation");

QString OptionKey() {
    return SpecialKey_SoftwareVarnoxAppJKW() + QStringLiteral("\\Gatecraft");
}

} // namespace

TUsbDriverSteps DefaultUsbDriverSteps() {
    // The entries are positional and have to keep the order of the fields in TUsbDriverSteps.
    return TUsbDriverSteps{
        [] { return geteuid() == 0; },
        [] { return InTestMode(); },
        [] { return IsLatestVarnoxUSBJTAGDriverInstalled(); },
        [] { return UninstallOldVarnoxUSBJTAGDrivers(); },
        [] { return InstallLatestVarnoxUSBJTAGDriver(); },
    };
}

void CheckUSBDriverInstallation(bool& CheckAtStartup, const TUsbDriverSteps& Steps) {
    // Without root rights, or with the latest driver in place, nobody is asked and CheckAtStartup
    // stays as it was.
    if (!Steps.HasAdministratorRights()) return;
    if (Steps.IsLatestInstalled()) return;
    // What goes wrong reaches the user through the installer's messages; the results
    // are not needed here.
    if (Steps.InTestMode()) {
        // Test mode installs without a dialog. As in the branch below, the old drivers go before
        // the new one comes.
        Steps.UninstallOld();
        Steps.InstallLatest();
        return;
    }
    bool checked = true;
    const int32_t answer =
        ShowDialogWithCheckBox(QStringLiteral("JTag over USB Driver Installation"),
                               QStringLiteral("The latest version of the USB JTAG driver is not installed.\n"
                                              "Do you wish to install this driver now?\n"
                                              "You need to have administrator rights for this."),
                               mtConfirmation, TMsgDlgButtons{mbYes, mbNo},
                               QStringLiteral("Check USB driver installation at startup"), checked);
    // The check box counts whatever the answer: No with the box cleared ends the question at later
    // starts.
    CheckAtStartup = checked;
    if (answer == mrYes) {
        Steps.UninstallOld();
        Steps.InstallLatest();
    }
}

void CheckUSBDriverAtStartup(const TUsbDriverSteps& Steps) {
    TRegistry registry;
    const bool opened = registry.OpenKey(OptionKey(), true);
    // A key that cannot be opened or a value not yet written counts as on, so a first start does
    // check.
    bool check = !(opened && registry.ValueExists(cOptionValue)) || registry.ReadBool(cOptionValue);
    if (!check) return;
    CheckUSBDriverInstallation(check, Steps);
    if (opened) registry.WriteBool(cOptionValue, check);
}

} // namespace gatecraft
