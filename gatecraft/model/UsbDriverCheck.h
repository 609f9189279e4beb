// The start-up check of the USB cable's access rule: when it is not installed, offers to
// remove old versions and install the current one; a user who may not install it is told
// how to, once a cable that needs the rule is plugged in.
#pragma once

#include <functional>

#include <QString>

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
    // Whether a real cable that the shipped rule names is plugged in. Without this step the
    // check asks only with administrator rights and tells nobody else.
    std::function<bool()> CableNeedsRule;
};
TUsbDriverSteps DefaultUsbDriverSteps();

// Runs the check; CheckAtStartup becomes the state of the prompt's check box "Check USB
// driver installation at startup" whenever the prompt is shown.
void CheckUSBDriverInstallation(bool& CheckAtStartup, const TUsbDriverSteps& Steps = DefaultUsbDriverSteps());

// What a user without the rights to install the cable's rule is told to do.
QString UsbRuleManualStepsText();

// The steps the workbench's start-up check takes: the defaults until a test replaces them.
TUsbDriverSteps& StartupUsbDriverSteps();

} // namespace gatecraft
