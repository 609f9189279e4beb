// The schematic editor's server module as the model reaches it.
#pragma once

#include <functional>

#include "platform/Interfaces.h"
#include "rtl/idl/SchServerInterfaces.h"

namespace atlasdesk {

// The "SCH" server module through the host's client; nil without a client or when the
// module is not running or does not serve the schematic interface.
InterfacePtr<ISch_ServerInterface> SchServer();

// The first of the sheet's own objects (its first level) of the kind for which Matches
// answers true; nil when none, or for no sheet.
InterfacePtr<ISch_BasicContainer>
FindFirstLevelSchObject(const InterfacePtr<ISch_Document>& Sheet, sch::TSchObjectId Kind,
                        const std::function<bool(const InterfacePtr<ISch_BasicContainer>&)>& Matches);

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
