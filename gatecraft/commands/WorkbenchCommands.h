// The devices view's commands: everything the user can do to boards, devices and build flows,
// reached through the processes "Configure", "DeviceAction", "RunDiagnostic", "FlowAction",
// "BrowsePhysicalDevices", "ProgramFirmware" and "ShowDevicesView" and their state queries,
// and directly by the devices-view window for double-clicks and popup menus.
//
// One class per process group, all sharing one TWorkbenchCommandsContext: the devices view
// that registered itself as the context (else the workbench's whole model), the target
// forms, and the device lists the parameters count in. Index conventions of the parameters:
// "Index" is 1-based for DeviceAction and 0-based for Configure; "ConfigIndex",
// "TopicalIndex" and "IDIndex" are 1-based positions in the context's lists; "TargetIndex"
// is 0-based.
//
// The module holds the one set of commands of the process (TInstalledWorkbenchCommands);
// a test builds its own, fresh.
#pragma once

#include "gatecraft/commands/ConfigureCommands.h"
#include "gatecraft/commands/DeviceActionCommands.h"
#include "gatecraft/commands/DiagnosticCommands.h"
#include "gatecraft/commands/FirmwareCommands.h"
#include "gatecraft/commands/FlowCommands.h"
#include "gatecraft/commands/ViewCommands.h"
#include "gatecraft/commands/WorkbenchCommandsContext.h"

class TCommandLauncher;

namespace gatecraft {

class TKorvoWorkbenchCommands {
public:
    TKorvoWorkbenchCommands();
    TKorvoWorkbenchCommands(const TKorvoWorkbenchCommands&) = delete;
    TKorvoWorkbenchCommands& operator=(const TKorvoWorkbenchCommands&) = delete;

    TWorkbenchCommandsContext Shared;
    TViewCommands Views;
    TConfigureCommands Configuration;
    TFlowCommands Flows;
    TDeviceActionCommands DeviceActions;
    TDiagnosticCommands Diagnostics;
    TFirmwareCommands Firmware;
};

// The commands that the devices-view forms and the workbench reach while it lives; the
// ones installed before come back when it goes.
class TInstalledWorkbenchCommands : public TKorvoWorkbenchCommands {
public:
    TInstalledWorkbenchCommands();
    ~TInstalledWorkbenchCommands();

private:
    TKorvoWorkbenchCommands* FPrevious;
};

// The installed commands; nullptr when none are.
TKorvoWorkbenchCommands* WorkbenchCommands();

// Registers the processes and their state queries with the server module's launcher; the
// commands outlive the launcher's use of them.
void RegisterWorkbenchCommands(TCommandLauncher& ALauncher, TKorvoWorkbenchCommands& ACommands);

} // namespace gatecraft
