// What the devices view's command groups share: the view acting as context and the forms
// acting as target (neither counted: their owner clears them before it goes), the lookup
// of the links and ports the parameters name, and the device lists that "ConfigIndex",
// "TopicalIndex" and "IDIndex" count in.
#pragma once

#include <cstdint>

#include <QString>
#include <QStringList>

#include "gatecraft/model/KorvoWorkspaceDocument.h"
#include "platform/Interfaces.h"
#include "platform/StringList.h"
#include "rtl/idl/GatecraftCommandsContext.h"
#include "rtl/idl/KorvoDeviceInterfaces.h"
#include "rtl/idl/KorvoWorkspaceInterfaces.h"

class IKorvoWorkbench_Internal;
class IKorvoPort_Internal;

namespace gatecraft {

// The answer of a state query. Starts as the command launcher presets it.
struct TWorkbenchCommandState {
    bool Enabled = true;
    bool Checked = false;
    bool Visible = true;
    QString Caption;
    // Why an entry that is off cannot run; its menu shows it beside the greyed entry.
    QString Reason;
};

// Device names offered for switching a hard device: sorted without regard to case and
// without repeats, the generic devices' names ahead of every other.
class TDevicesStringList : public TStringList {
public:
    TDevicesStringList();
    int CompareStrings(const QString& s1, const QString& s2) const override;
};

// "GenericDevice", "GenericARM7Device" or "GenericARM920TDevice", letter case ignored.
bool IsGenericDeviceName(const QString& AName);

class TWorkbenchCommandsContext {
public:
    // The unit's workbench.
    IKorvoWorkbench_Internal* Workbench() const;
    void SetContext(IKorvoWorkbenchContext* AContext) { FContext = AContext; }
    IKorvoWorkbenchContext* GetContext() const { return FContext; }
    void SetCommandsTarget(IDevicesViewCommandsTarget* ATarget) { FTarget = ATarget; }
    IDevicesViewCommandsTarget* GetCommandsTarget() const { return FTarget; }

    // A link of the context's lists by 0-based position (the focused one for a negative
    // index), else of the workbench's.
    InterfacePtr<IDeviceLink> FindLink(TKorvoActionTarget ATarget, int32_t AIndex);
    InterfacePtr<IKorvoPort_Internal> FindVirtualPort();

    void InvalidateDeviceLists();
    // The lists "ConfigIndex" and "TopicalIndex" count in, rebuilt when stale.
    QStringList ConfigurationDeviceList();
    QStringList TopicalDeviceList();
    // The lists "IDIndex" and "ConfigIndex" count in when the current hard device is switched.
    QStringList SameIdDeviceList();
    QStringList SameIdConfigurationList();
    // The names SwitchSoftDevices offers for the current soft device ("IDIndex" counts in it).
    QStringList SoftDeviceCandidates();
    // The full paths of the workspace's FPGA projects, which "ConfigIndex" of the board
    // action ConfigureFpgaProject counts in; rebuilt when stale.
    QStringList FpgaProjectList();

private:
    void RebuildConfigurationLists();
    void RebuildSwitchLists();

    IKorvoWorkbenchContext* FContext = nullptr;
    IDevicesViewCommandsTarget* FTarget = nullptr;
    QStringList FTopicalDevices;
    QStringList FConfigurationDevices;
    bool FConfigurationListsStale = true;
    TDevicesStringList FSameIdDevices;
    QStringList FSameIdConfigurations;
    bool FSwitchListsStale = true;
    QStringList FFpgaProjects;
    bool FFpgaProjectListStale = true;
};

// The base of the command groups: the shared context and its short forms.
class TWorkbenchCommandGroup {
public:
    explicit TWorkbenchCommandGroup(TWorkbenchCommandsContext& AShared)
        : FShared(AShared) {}

protected:
    IKorvoWorkbench_Internal* Workbench() const { return FShared.Workbench(); }
    IKorvoWorkbenchContext* Context() const { return FShared.GetContext(); }
    IDevicesViewCommandsTarget* Target() const { return FShared.GetCommandsTarget(); }
    InterfacePtr<IDeviceLink> FindLink(TKorvoActionTarget ATarget, int32_t AIndex) {
        return FShared.FindLink(ATarget, AIndex);
    }

    TWorkbenchCommandsContext& FShared;
};

} // namespace gatecraft
