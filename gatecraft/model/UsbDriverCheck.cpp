#include "gatecraft/model/UsbDriverCheck.h"

#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include "gatecraft/forms/Form_InstallUSBDriver.h"
#include "gatecraft/model/Finally.h"
#include "platform/SettingsRoot.h"
#include "platform/WholeFile.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_Process.h"
#include "rtl/device/Rt_KorvoDeviceBinders.h"
#include "rtl/plugin/forms/RT_Forms.h"

namespace gatecraft {

namespace {

// The maker's install program, delivered beside the rule file it installs.
bool DriverInstallerPresent() {
    return QFileInfo(ProgramFolder() + QStringLiteral("/System/Drivers/Cindermoor")).isExecutable();
}

// Whether a cable the shipped rule names (its vendor and product ids) is plugged in: without
// one there is nothing the rule would give access to yet, and the question waits for a start
// with the cable there.
bool RuledCableAttached() {
    QByteArray rules;
    QString error;
    if (!ReadWholeFile(ProgramFolder() + QStringLiteral("/System/Drivers/60-rackmere-jtag.rules"), rules,
                       error))
        return false;
    static const QRegularExpression ids(
        QStringLiteral("idVendor\\}==\"([0-9a-fA-F]{4})\".*idProduct\\}==\"([0-9a-fA-F]{4})\""));
    QSet<QString> ruled;
    for (const QString& line : QString::fromUtf8(rules).split(u'\n'))
        if (const QRegularExpressionMatch match = ids.match(line); match.hasMatch())
            ruled.insert(match.captured(1).toLower() + u':' + match.captured(2).toLower());
    const QDir devices(QStringLiteral("/sys/bus/usb/devices"));
    for (const QString& device : devices.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QByteArray vendor, product;
        if (!ReadWholeFile(devices.filePath(device + QStringLiteral("/idVendor")), vendor, error) ||
            !ReadWholeFile(devices.filePath(device + QStringLiteral("/idProduct")), product, error))
            continue;
        if (ruled.contains(QString::fromLatin1(vendor.trimmed()).toLower() + u':' +
                           QString::fromLatin1(product.trimmed()).toLower()))
            return true;
    }
    return false;
}

// The host's status bar says what the installer is doing while it runs.
bool WithStatusText(const QString& Text, bool (*Step)()) {
    StatusBarBeginUpdate();
    SetStatusBarState(cStatusBar_Panel1, Text);
    TFinally ended([] { StatusBarEndUpdate(); });
    return Step();
}

} // namespace

TUsbDriverSteps DefaultUsbDriverSteps() {
    return TUsbDriverSteps{
        [] { return geteuid() == 0 && DriverInstallerPresent(); },
        [] { return InTestMode(); },
        [] { return IsLatestVarnoxUSBJTAGDriverInstalled(); },
        [] {
            return WithStatusText(QStringLiteral("Uninstalling USB driver..."),
                                  UninstallOldVarnoxUSBJTAGDrivers);
        },
        [] {
            return WithStatusText(QStringLiteral("Installing USB driver..."),
                                  InstallLatestVarnoxUSBJTAGDriver);
        },
        // Simulated boards come through simulated cables, which need no udev rule; a real
        // cable is asked about once it is plugged in.
        [] { return qEnvironmentVariableIsEmpty("RACKMERE_SIM_BOARDS") && RuledCableAttached(); },
    };
}

QString UsbRuleManualStepsText() {
    return QStringLiteral("A USB JTAG cable is plugged in, but the udev rule that lets Rackmere open it is "
                          "not installed, and installing it needs root.\n"
                          "Install it from a terminal, then plug the cable in again:\n"
                          "    sudo cp %1/System/Drivers/60-rackmere-jtag.rules /etc/udev/rules.d/\n"
                          "    sudo udevadm control --reload")
        .arg(ProgramFolder());
}

void CheckUSBDriverInstallation(bool& CheckAtStartup, const TUsbDriverSteps& Steps) {
    if (Steps.CableNeedsRule && !Steps.CableNeedsRule()) return;
    const bool rights = Steps.HasAdministratorRights();
    if (!rights && !Steps.CableNeedsRule) return;
    if (Steps.IsLatestInstalled()) return;
    if (!rights) {
        // The cable cannot be opened until the rule is in place: the user is told the
        // manual step instead of finding a cable that silently shows no board.
        if (Steps.InTestMode()) return;
        bool checked = true;
        ShowDialogWithCheckBox(QStringLiteral("JTag over USB Driver Installation"), UsbRuleManualStepsText(),
                               mtWarning, TMsgDlgButtons{mbOK},
                               QStringLiteral("Check USB driver installation at startup"), checked);
        CheckAtStartup = checked;
        return;
    }
    // What goes wrong reaches the user through the installer's messages; the results
    // are not needed here.
    if (Steps.InTestMode()) {
        Steps.UninstallOld();
        Steps.InstallLatest();
        return;
    }
    if (AskToInstallUSBDriver(CheckAtStartup) == mrYes) {
        Steps.UninstallOld();
        Steps.InstallLatest();
    }
}

TUsbDriverSteps& StartupUsbDriverSteps() {
    static TUsbDriverSteps steps = DefaultUsbDriverSteps();
    return steps;
}

} // namespace gatecraft
