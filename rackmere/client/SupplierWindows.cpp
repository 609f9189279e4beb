// The one table of windows that supplier searches answer, for every module of the program:
// each module's runtime has a copy of its own, so a supplier in one module could not find a
// window of another; the runtime asks these exports first (rtl/supplier/Rt_Supplier.h).
#include "platform/Modules.h"
#include "rtl/supplier/Rt_Supplier.h"

RACKMERE_EXPORT HWND Rackmere_SupplierWindowHandle(QObject* Window) noexcept {
    return LocalSupplierWindowHandle(Window);
}

RACKMERE_EXPORT QObject* Rackmere_SupplierWindowFromHandle(HWND Handle) noexcept {
    return LocalSupplierWindowFromHandle(Handle);
}
