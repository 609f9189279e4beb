// "ShowDevicesView" and "BrowsePhysicalDevices": the devices view itself and the device
// browser.
#pragma once

#include "gatecraft/commands/WorkbenchCommandsContext.h"

namespace gatecraft {

class TViewCommands : public TWorkbenchCommandGroup {
public:
    using TWorkbenchCommandGroup::TWorkbenchCommandGroup;
    void ShowDevicesView(const QString& AParameters);
    void GetShowDevicesViewState(const QString& AParameters, TWorkbenchCommandState& AState);
    void BrowsePhysicalDevices(const QString& AParameters);
};

} // namespace gatecraft
