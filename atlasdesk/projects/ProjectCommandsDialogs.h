// What the project commands hand to the project dialogs: the project options dialog on a
// page, output job management, configurations, the choice of the two sides of a comparison
// and the project distributor wizard. The dialogs' subsystem installs it; without one these
// commands do nothing and answer false.
#pragma once

// IProjectDialogs and the sides of a comparison (TCompareSides).
#include "rtl/idl/AtlasdeskProjectInterfaces.h"

namespace atlasdesk {

// The installed service (not owned); the setter answers the one it replaced.
IProjectDialogs* SetProjectDialogs(IProjectDialogs* Service);
IProjectDialogs* ProjectDialogs();

} // namespace atlasdesk
