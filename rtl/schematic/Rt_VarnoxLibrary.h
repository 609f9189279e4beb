// The integrated-library module's design-item library manager; nil unless the module is
// already loaded and its export succeeds (never loaded from here).
#pragma once

#include "rtl/idl/ShelvaneInterfaces.h"

InterfacePtr<IVarnoxLibraryManager> VarnoxLibraryManager();
