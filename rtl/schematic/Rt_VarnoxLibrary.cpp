#include "rtl/schematic/Rt_VarnoxLibrary.h"

#include "rtl/supplier/RT_ShelvaneModule.h"

InterfacePtr<IVarnoxLibraryManager> VarnoxLibraryManager() {
    return ShelvaneInterface<IVarnoxLibraryManager>("LibApi_GetVarnoxLibraryManager");
}
