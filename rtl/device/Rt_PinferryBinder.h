// The devices view's way to the parallel-port manager Pinferry.so.
#pragma once

#include "rtl/idl/PinferryInterfaces.h"

inline constexpr char cPinferryFileName[] = "Pinferry.so";

// The manager of the library already loaded, else of the one in the program folder's
// "System" folder (while it cannot be loaded, every call tries again). None when the
// library or its export "GetPinferry" is missing; a failing status is raised as
// ESafecallException.
InterfacePtr<IPinferry> GetPinferryManager();
