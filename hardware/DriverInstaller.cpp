/*
 * Installs, removes and checks a driver package by running a helper program and reading its exit
 * code. Installing and uninstalling wrap that run in begin and end callbacks and report a failure
 * through a message callback, while the check just compares the code with 0. Installing also
 * passes the code through a classifier that accepts some nonzero values and words the others for
 * the user. The object keeps only the base folder, from which the helper's path is built at each
 * run.
 */
#include "hardware/DriverInstaller.h"

#include <QFileInfo>
#include <QProcess>

namespace hardware {

namespace {
// Classify accepts this code and CodeNoSuchDevice as success, just like 0.
constexpr uint32_t CodeStillActive = 259;
constexpr uint32_t CodeNoSuchDevice = 0xE000020B;
constexpr uint32_t CodeAccessDenied = 5;
constexpr uint32_t CodeNoDeviceId = 0xE0000301;
// A helper that cannot be started: the system's "file not found".
constexpr uint32_t CodeHelperMissing = 2;

// Upper-case hexadecimal, at least two digits.
QString HexCode(uint32_t Code) {
    // For example, 5 becomes 05 and 259 becomes 103; longer codes are not cut.
    return QString::number(Code, 16).toUpper().rightJustified(2, u'0');
}

// Runs Step between OnBegin and OnEnd; OnEnd also when Step raises.
template <class F>
uint32_t Bracketed(const TDriverInstaller::TNotify& OnBegin, const TDriverInstaller::TNotify& OnEnd,
                   F&& Step) {
    // Either callback may be empty, and calling an empty std::function would throw. OnBegin runs
    // outside the try block, so if it throws, neither Step nor OnEnd runs.
    if (OnBegin) OnBegin();
    uint32_t code = 0;
    try {
        code = Step();
    } catch (...) {
        if (OnEnd) OnEnd();
        throw;
    }
    if (OnEnd) OnEnd();
    return code;
}
} // namespace

TDriverInstaller::TDriverInstaller(QString BaseFolder)
    : FBaseFolder(std::move(BaseFolder)) {}

QString TDriverInstaller::PackagePath() const {
    return FBaseFolder + QStringLiteral("/System/Drivers/") + QString::fromLatin1(DriverPackageName);
}

QString TDriverInstaller::HelperPath() const {
    return FBaseFolder + QStringLiteral("/System/Drivers/") + QString::fromLatin1(DriverHelperName);
}

// Blocks the calling thread until the helper ends, since both waits have no time limit.
uint32_t TDriverInstaller::RunInstallProgram(const QString& Operation, const QString& Package) const {
    QProcess helper;
    helper.setProcessChannelMode(QProcess::ForwardedChannels);
    helper.start(HelperPath(), {Operation, Package});
    if (!helper.waitForStarted(-1)) return CodeHelperMissing;
    helper.waitForFinished(-1);
    // After a crash the exit code means nothing, so a failure code is returned in its place and a
    // crash cannot pass for 0.
    if (helper.exitStatus() != QProcess::NormalExit) return CodeHelperMissing;
    return static_cast<uint32_t>(helper.exitCode());
}

bool TDriverInstaller::Classify(uint32_t Code, const QString& Package, QString& Message) {
    // Clearing first means that a success leaves no text from an earlier call.
    Message.clear();
    if (Code == 0 || Code == CodeStillActive || Code == CodeNoSuchDevice) return true;
    if (Code == CodeAccessDenied)
        Message = QStringLiteral("Access Denied. Run Varnox Designer as Administrator.");
    else if (Code == CodeNoDeviceId)
        Message = QStringLiteral("No device IDs found in INF %1 for current platform").arg(Package);
    else
        Message = QStringLiteral("An error occurred while installing driver package %1. Error code - 0x%2")
                      .arg(Package, HexCode(Code));
    return false;
}

QString TDriverInstaller::ManualInstallText(const QString& Package) {
    return QStringLiteral("To install the rule by hand: sudo cp \"%1\" /etc/udev/rules.d/ && sudo udevadm "
                          "control --reload, then plug the cable in again.")
        .arg(Package);
}

bool TDriverInstaller::InstallPackage(const TNotify& OnBegin, const TNotify& OnEnd, const TMessage& OnMessage,
                                      const QString& Package) const {
    // The run answers code 2 for a helper that did not start, but also for one that crashed or
    // itself exited with 2. This separate look at the file decides which text the user gets.
    const bool helperThere = QFileInfo(HelperPath()).isExecutable();
    const uint32_t code =
        Bracketed(OnBegin, OnEnd, [&] { return RunInstallProgram(QStringLiteral("-i"), Package); });
    QString message;
    const bool ok = Classify(code, Package, message);
    // What is missing and what the user can do, not a bare code.
    if (!ok && !helperThere)
        message =
            QStringLiteral("The driver install helper %1 is missing, so the USB cable's udev rule cannot be "
                           "installed from here. ")
                .arg(HelperPath()) +
            ManualInstallText(Package);
    else if (!ok)
        message += u' ' + ManualInstallText(Package);
    // Bracketed has returned by now, so the message comes after OnEnd.
    if (!ok && OnMessage) OnMessage(message);
    return ok;
}

bool TDriverInstaller::UninstallPackage(const TNotify& OnBegin, const TNotify& OnEnd,
                                        const TMessage& OnMessage, const QString& Package) const {
    const uint32_t code =
        Bracketed(OnBegin, OnEnd, [&] { return RunInstallProgram(QStringLiteral("-u"), Package); });
    // Classify is not used here: any nonzero code counts as a failure, including those that
    // installing accepts.
    if (code != 0 && OnMessage)
        OnMessage(QStringLiteral("An error occurred while uninstalling driver package %1. Error code - 0x%2")
                      .arg(Package, HexCode(code)));
    return code == 0;
}

bool TDriverInstaller::IsPackageInstalled(const QString& Package) const {
    // A helper that cannot be started gives 2, so the package then reads as not installed.
    return RunInstallProgram(QStringLiteral("-c"), Package) == 0;
}

} // namespace hardware
