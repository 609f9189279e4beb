/*
 * Runs the USB driver package work behind the exports through one TDriverInstaller, which the
 * first call that needs it makes and later calls reuse. The callers' plain function pointers are
 * turned into the installer's function objects before each run. The bodies go through ExportInvoke
 * with the failure value of their own convention: 0 where -1 means success, 1602 where 0 means
 * success.
 */
#include "hardware/PlugwrightLibrary.h"

#include <QDir>
#include <QFileInfo>

#include "hardware/Form_ConfirmInstall.h"
#include "platform/Safecall.h"

namespace hardware {

namespace {

// The installer's user-exit code.
constexpr uint32_t CodeFailed = 1602;

// A null pointer has to become an empty TNotify. A lambda around it would look like a usable
// call-back and then call address zero.
TDriverInstaller::TNotify Notify(TPlugwrightLibrary::TCallback Callback) {
    if (!Callback) return nullptr;
    return [Callback] { Callback(); };
}

TDriverInstaller::TMessage Message(TPlugwrightLibrary::TMessageCallback Callback) {
    if (!Callback) return nullptr;
    // utf16() gives zero-terminated text that belongs to the QString, so the pointer holds only
    // while the call-back runs; a receiver that wants the text later must copy it.
    return [Callback](const QString& text) { Callback(reinterpret_cast<const char16_t*>(text.utf16())); };
}

} // namespace

TPlugwrightLibrary::TPlugwrightLibrary(TMakeInstaller MakeInstaller)
    : FMakeInstaller(std::move(MakeInstaller)) {}

TDriverInstaller& TPlugwrightLibrary::Installer() {
    // If the maker throws, FInstaller stays empty and the next call tries again.
    if (!FInstaller) FInstaller = FMakeInstaller();
    return *FInstaller;
}

int32_t TPlugwrightLibrary::UninstallOldVarnoxUSBJTAGDrivers(TCallback OnBegin, TCallback OnEnd,
                                                             TMessageCallback OnMessage) noexcept {
    return ExportInvoke(int32_t(0), [&] {
        // Older packages live in Drivers/old; each one still installed is removed.
        TDriverInstaller& installer = Installer();
        // The folder is taken from the current package's own path: /p/Drivers/a.rules leads to
        // /p/Drivers/old. If that folder does not exist, the list is empty and nothing is run.
        const QDir old(QFileInfo(installer.PackagePath()).absolutePath() + QStringLiteral("/old"));
        for (const QFileInfo& file : old.entryInfoList({QStringLiteral("*.rules")}, QDir::Files, QDir::Name))
            if (installer.IsPackageInstalled(file.filePath()))
                installer.UninstallPackage(Notify(OnBegin), Notify(OnEnd), Message(OnMessage),
                                           file.filePath());
        return int32_t(0);
    });
}

int32_t TPlugwrightLibrary::InstallLatestVarnoxUSBJTAGDriver(TCallback OnBegin, TCallback OnEnd,
                                                             TMessageCallback OnMessage) noexcept {
    return ExportInvoke(int32_t(0), [&] {
        TDriverInstaller& installer = Installer();
        return installer.InstallPackage(Notify(OnBegin), Notify(OnEnd), Message(OnMessage),
                                        installer.PackagePath())
                   ? int32_t(-1)
                   : int32_t(0);
    });
}

int32_t TPlugwrightLibrary::IsLatestVarnoxUSBJTAGDriverInstalled() noexcept {
    return ExportInvoke(int32_t(0), [&] {
        TDriverInstaller& installer = Installer();
        return installer.IsPackageInstalled(installer.PackagePath()) ? int32_t(-1) : int32_t(0);
    });
}

uint32_t TPlugwrightLibrary::InstallLatestVarnoxUSBJTAGDriverMSI(uint32_t Handle) noexcept {
    (void)Handle;
    return ExportInvoke(CodeFailed, [&] {
        TDriverInstaller& installer = Installer();
        // With no call-backs the caller learns the outcome from the code alone; the failure text
        // goes nowhere.
        return installer.InstallPackage(nullptr, nullptr, nullptr, installer.PackagePath()) ? 0u : CodeFailed;
    });
}

uint32_t TPlugwrightLibrary::UninstallLatestVarnoxUSBJTAGDriverMSI(uint32_t Handle) noexcept {
    // No installer answers for its interface level here: the question is always asked, and
    // No keeps the rule.
    (void)Handle;
    return ExportInvoke(CodeFailed, [&] {
        // The question comes before the installer is made, so a No starts nothing. It answers 0,
        // the same as a finished removal, and not 1602.
        if (!ConfirmDriverUninstall(QStringLiteral("Do you want to uninstall the Tessaplex USB driver?")))
            return 0u;
        TDriverInstaller& installer = Installer();
        return installer.UninstallPackage(nullptr, nullptr, nullptr, installer.PackagePath()) ? 0u
                                                                                              : CodeFailed;
    });
}

} // namespace hardware
