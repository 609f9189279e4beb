// The schematic editor's server module as the model reaches it.
#pragma once

#include "platform/Interfaces.h"
#include "rtl/idl/SchServerInterfaces.h"

namespace atlasdesk {

// The "SCH" server module through the host's client; nil without a client or when the
// module is not running or does not serve the schematic interface.
InterfacePtr<ISch_ServerInterface> SchServer();

} // namespace atlasdesk
