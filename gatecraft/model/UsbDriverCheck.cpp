#include "gatecraft/model/UsbDriverCheck.h"

#include <unistd.h>

#include <QFileInfo>

#include "platform/SettingsRoot.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_Process.h"
#include "rtl/device/Rt_KorvoDeviceBinders.h"

namespace gatecraft {

namespace {

// The maker's install program, delivered beside the rule file it installs.
bool DriverInstallerPresent() {
    return QFileInfo(ProgramFolder() + QStringLiteral("/System/Drivers/Cindermoor")).isExecutable();
}

} // namespace

TUsbDriverSteps DefaultUsbDriverSteps() {
    return TUsbDriverSteps{
        // Simulated boards come through simulated cables, which need no udev rule.
        [] {
            return geteuid() == 0 && DriverInstallerPresent() &&
                   qEnvironmentVariableIsEmpty("RACKMERE_SIM_BOARDS");
        },
        [] { return InTestMode(); },
        [] { return IsLatestVarnoxUSBJTAGDriverInstalled(); },
        [] { return UninstallOldVarnoxUSBJTAGDrivers(); },
        [] { return InstallLatestVarnoxUSBJTAGDriver(); },
    };
}

void CheckUSBDriverInstallation(bool& CheckAtStartup, const TUsbDriverSteps& Steps) {
    if (!Steps.HasAdministratorRights()) return;
    if (Steps.IsLatestInstalled()) return;
    // What goes wrong reaches the user through the installer's messages; the results
    // are not needed here.
    if (Steps.InTestMode()) {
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
    CheckAtStartup = checked;
    if (answer == mrYes) {
        Steps.UninstallOld();
        Steps.InstallLatest();
    }
}

TUsbDriverSteps& StartupUsbDriverSteps() {
    static TUsbDriverSteps steps = DefaultUsbDriverSteps();
    return steps;
}

} // namespace gatecraft
