// Plugwright.so: installs, checks and removes the USB cable's driver package (a udev rules
// file) through the helper program beside it.
#include <dlfcn.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "hardware/DriverInstaller.h"
#include "platform/Modules.h"

namespace {

using TCallback = void (*)();
using TMessageCallback = void (*)(const char16_t* Text);

QString ProgramFolder() {
    // The host's folder; the module itself lies in its System folder.
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&ProgramFolder), &info) == 0 || !info.dli_fname) return QString();
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absoluteDir().absolutePath() +
           QStringLiteral("/..");
}

hardware::TDriverInstaller& Installer() {
    static hardware::TDriverInstaller installer(QDir::cleanPath(ProgramFolder()));
    return installer;
}

hardware::TDriverInstaller::TNotify Notify(TCallback Callback) {
    if (!Callback) return nullptr;
    return [Callback] { Callback(); };
}

hardware::TDriverInstaller::TMessage Message(TMessageCallback Callback) {
    if (!Callback) return nullptr;
    return [Callback](const QString& text) { Callback(reinterpret_cast<const char16_t*>(text.utf16())); };
}

} // namespace

RACKMERE_EXPORT int32_t UninstallOldVarnoxUSBJTAGDrivers(TCallback OnBegin, TCallback OnEnd,
                                                         TMessageCallback OnMessage) {
    // Older packages live in Drivers/old; each one still installed is removed.
    const QDir old(QFileInfo(Installer().PackagePath()).absolutePath() + QStringLiteral("/old"));
    for (const QFileInfo& file : old.entryInfoList({QStringLiteral("*.rules")}, QDir::Files, QDir::Name))
        if (Installer().IsPackageInstalled(file.filePath()))
            Installer().UninstallPackage(Notify(OnBegin), Notify(OnEnd), Message(OnMessage), file.filePath());
    return 0;
}

RACKMERE_EXPORT int32_t InstallLatestVarnoxUSBJTAGDriver(TCallback OnBegin, TCallback OnEnd,
                                                         TMessageCallback OnMessage) {
    return Installer().InstallPackage(Notify(OnBegin), Notify(OnEnd), Message(OnMessage),
                                      Installer().PackagePath())
               ? -1
               : 0;
}

RACKMERE_EXPORT int32_t IsLatestVarnoxUSBJTAGDriverInstalled() {
    return Installer().IsPackageInstalled(Installer().PackagePath()) ? -1 : 0;
}

RACKMERE_EXPORT uint32_t InstallLatestVarnoxUSBJTAGDriverMSI(uint32_t Handle) {
    (void)Handle;
    return Installer().InstallPackage(nullptr, nullptr, nullptr, Installer().PackagePath()) ? 0u : 1602u;
}

RACKMERE_EXPORT uint32_t UninstallLatestVarnoxUSBJTAGDriverMSI(uint32_t Handle) {
    (void)Handle;
    return Installer().UninstallPackage(nullptr, nullptr, nullptr, Installer().PackagePath()) ? 0u : 1602u;
}
