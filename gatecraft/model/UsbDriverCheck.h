// The start-up check of the USB cable's access rule: when it is not installed, offers to
// remove old versions and install the current one.
#pragma once

#include <functional>

namespace gatecraft {

// The steps the check takes; the defaults reach the driver installer Plugwright.so.
struct TUsbDriverSteps {
    // Whether this process may install system files and the driver's install program is
    // there to do it (without either, nothing is asked or installed).
    std::function<bool()> HasAdministratorRights;
    std::function<bool()> InTestMode;
    std::function<bool()> IsLatestInstalled;
    std::function<bool()> UninstallOld;
    std::function<bool()> InstallLatest;
};
TUsbDriverSteps DefaultUsbDriverSteps();

// Runs the check; CheckAtStartup becomes the state of the prompt's check box "Check USB
// driver installation at startup" whenever the prompt is shown.
void CheckUSBDriverInstallation(bool& CheckAtStartup, const TUsbDriverSteps& Steps = DefaultUsbDriverSteps());

// The steps the workbench's start-up check takes: the defaults until a test replaces them.
TUsbDriverSteps& StartupUsbDriverSteps();

} // namespace gatecraft
