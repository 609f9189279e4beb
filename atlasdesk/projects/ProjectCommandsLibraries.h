// What the project commands hand to the library subsystem: the implementation manager and
// the library and database updates. The subsystem installs it; without one these commands
// do nothing and answer false.
#pragma once

// IProjectLibraries.
#include "rtl/idl/AtlasdeskProjectInterfaces.h"

namespace atlasdesk {

// The installed service (not owned); the setter answers the one it replaced.
IProjectLibraries* SetProjectLibraries(IProjectLibraries* Service);
IProjectLibraries* ProjectLibraries();

} // namespace atlasdesk
