// The schematic editor's server module as the model reaches it.
#pragma once

#include "platform/Interfaces.h"
#include "rtl/idl/SchServerInterfaces.h"

namespace atlasdesk {

// The "SCH" server module through the host's client; nil without a client or when the
// module is not running or does not serve the schematic interface.
InterfacePtr<ISch_ServerInterface> SchServer();

// The editor's robot message numbers around a change of a sheet's objects.
enum : uint16_t {
    cRobotAddObject = 1,
    cRobotBeginModify = 2,
    cRobotEndModify = 3,
    cRobotEndUndo = 4,
    cRobotStartUndo = 8,
    cRobotEndNotify = 9,
    cRobotRefresh = 11,
    cRobotStartNotify = 12
};

} // namespace atlasdesk
