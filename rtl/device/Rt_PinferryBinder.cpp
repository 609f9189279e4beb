#include "rtl/device/Rt_PinferryBinder.h"

#include "rtl/device/Rt_ModuleBinder.h"

InterfacePtr<IPinferry> GetPinferryManager() {
    static TBoundModule module(cPinferryFileName, TModuleSearch::SystemFolder);
    if (!module.Handle()) return nullptr;
    // Looked up on every call: the library may have been loaded anew.
    auto get = reinterpret_cast<HRESULT (*)(IPinferry**)>(module.Export("GetPinferry"));
    if (!get) return nullptr;
    InterfacePtr<IPinferry> manager;
    SafecallCheck(get(manager.Put()));
    return manager;
}
