/*
 * Connects the device manager and the cache builder to the dialogs. Choosing and finding are
 * passed on to modal helpers with the shared driver registry, while the about form is reached
 * through a globally installed procedure. During a rebuild a progress object owns the status
 * dialog, so the dialog lives exactly as long as that object.
 */
#include "chainwarden/forms/KorvoDeviceForms.h"

#include <QApplication>
#include <QFileInfo>

#include "chainwarden/forms/Form_AboutDevice.h"
#include "chainwarden/forms/Form_FindDevice.h"
#include "chainwarden/forms/Form_KorvoDevices.h"
#include "chainwarden/forms/Form_KorvoUpdateStatus.h"

namespace chainwarden {

namespace {

class TUpdateStatusProgress : public TKorvoCacheProgress {
public:
    explicit TUpdateStatusProgress(int32_t ModuleCount)
        : FDialog(ModuleCount) {
        FDialog.show();
    }
    void ModuleStarted(const QString&) override {
        // The step is taken when a module starts, so the bar can be full while the last module is
        // still being read.
        FDialog.StepProgress();
        FDialog.repaint();
    }
    void DriverRead(const QString& FileName, const QString& FamilyName) override {
        FDialog.SetFileName(QFileInfo(FileName).fileName());
        FDialog.ShowFamilyImage(FamilyName);
        FDialog.repaint();
        // Runs pending paints and timers in the middle of the rebuild, so their handlers can run
        // before the next driver is read.
        QApplication::processEvents();
    }

private:
    TKorvoUpdateStatusDialog FDialog;
};

} // namespace

TKorvoDeviceForms::TKorvoDeviceForms(TKorvoDriverManager& Drivers, std::function<QString()> DefaultDevice)
    : FDrivers(Drivers)
    , FDefaultDevice(std::move(DefaultDevice)) {
    // The lambda captures nothing, so it does not depend on this object's lifetime.
    InstallAboutDeviceProc([](IKorvoDriver* Driver) { ShowAboutDevice(Driver); });
}

TKorvoDeviceForms::~TKorvoDeviceForms() {
    InstallAboutDeviceProc(nullptr);
}

QString TKorvoDeviceForms::FindDevice() {
    return FindPhysicalDevice(FDrivers);
}

bool TKorvoDeviceForms::ChooseDevice(int32_t Mode, const QString& Current, QString& Chosen) {
    // The order must match TChooseDeviceMode, since Mode is used as the index: 2 gives
    // "Mode=Change", while -1 or 6 falls back to "Mode=Choose".
    static const char* const cModes[] = {"Choose", "Add",       "Change",
                                         "Browse", "BrowseAdd", "ChooseCompatible"};
    const QString parameters =
        QStringLiteral("Mode=") + QLatin1String(cModes[Mode >= 0 && Mode < 6 ? Mode : 0]);
    QString name = Current;
    const bool confirmed =
        ChoosePhysicalDeviceDialog(name, parameters, FDrivers, FDefaultDevice ? FDefaultDevice() : QString());
    // Cancelling empties Chosen rather than returning Current.
    Chosen = confirmed ? name : QString();
    return confirmed;
}

TKorvoCacheProgressFactory UpdateStatusProgressFactory() {
    return [](int32_t ModuleCount) -> std::unique_ptr<TKorvoCacheProgress> {
        // Widgets need a QApplication; with a plain core application, or none, the cast yields
        // null.
        if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return nullptr;
        return std::make_unique<TUpdateStatusProgress>(ModuleCount);
    };
}

} // namespace chainwarden
