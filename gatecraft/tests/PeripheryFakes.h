// Stand-ins for the workbench and the JTAG library as the preferences, flow runner and
// devices views see them: each records the calls it gets, in order.
#pragma once

#include <QStringList>

#include "gatecraft/model/KorvoWorkspacePreferences.h"
#include "rtl/idl/GatecraftWorkbenchServices.h"

namespace gatecraft_testing {

class TFakeWorkbench : public TNonRefCountedObject<IKorvoWorkbenchServices> {
public:
    void StoreConfiguration(const QString& AName, const QString& AValue) override {
        Calls << QStringLiteral("StoreConfiguration %1 %2").arg(AName, AValue);
    }
    QString GetDefaultViewParameters(const QString&) override {
        return QStringLiteral("PortID=ALL|Description=All Connected Devices");
    }
    void BeforeLiveChange() override { Calls << QStringLiteral("BeforeLiveChange"); }
    void AfterLiveChange() override { Calls << QStringLiteral("AfterLiveChange"); }
    void RefreshAllHardDevices(bool AForce) override {
        Calls << QStringLiteral("RefreshAllHardDevices %1").arg(AForce);
    }
    void UpdatePollTimer() override { Calls << QStringLiteral("UpdatePollTimer"); }
    bool AnyHardDeviceFlowsRunning() override { return FlowsRunning; }
    // Every change of the preferences ends here (after the broadcast).
    void FirmwarePreferencesChanged() override { Calls << QStringLiteral("Changed"); }
    IKorvoWorkbenchPreferences_Internal* GetPreferences_Internal() override { return Preferences; }

    QStringList Calls;
    bool FlowsRunning = false;
    IKorvoWorkbenchPreferences_Internal* Preferences = nullptr;
};

class TFakeJTag : public TNonRefCountedObject<IKorvoJTagControl> {
public:
    explicit TFakeJTag(QStringList& ACalls)
        : FCalls(ACalls) {}
    void SetJTagTicks(int32_t ATicks) override { FCalls << QStringLiteral("SetJTagTicks %1").arg(ATicks); }
    void ReleaseJTagPorts() override { FCalls << QStringLiteral("ReleaseJTagPorts"); }

private:
    QStringList& FCalls;
};

} // namespace gatecraft_testing
