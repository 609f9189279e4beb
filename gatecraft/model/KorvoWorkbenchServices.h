// What the workbench offers the units around it (preferences, flow runner, devices-view
// document and view). The workbench's in-module interface implements these; they are plain
// calls and the workbench is not reference counted through them (it owns those units).
#pragma once

#include <QString>

class IKorvoWorkbenchPreferences_Internal;

namespace gatecraft {

class IKorvoWorkbenchServices {
public:
    // Stores Name=Value among the stored view configurations and writes them at once.
    virtual void StoreConfiguration(const QString& AName, const QString& AValue) = 0;
    // The parameter string of a new devices view.
    virtual QString GetDefaultViewParameters(const QString& AFileName) = 0;
    virtual void BeforeLiveChange() = 0;
    virtual void AfterLiveChange() = 0;
    virtual void RefreshAllHardDevices(bool AForce) = 0;
    virtual void UpdatePollTimer() = 0;
    virtual bool AnyHardDeviceFlowsRunning() = 0;
    virtual void FirmwarePreferencesChanged() = 0;
    // The preferences object the workbench created; none while it is being built.
    virtual IKorvoWorkbenchPreferences_Internal* GetPreferences_Internal() = 0;

protected:
    ~IKorvoWorkbenchServices() = default;
};

} // namespace gatecraft
