#include "gatecraft/model/StartupScan.h"

#include "platform/Exception.h"
#include "platform/Modules.h"
#include "rtl/device/Rt_KorvoDeviceBinders.h"
#include "rtl/device/Rt_PinferryBinder.h"

namespace gatecraft {

void ReleaseJTagPortsAndAccess() {
    // The JTAG library lets go of the parallel ports before their manager frees them.
    if (GetModuleHandle(QString::fromLatin1(cChainwardenFileName))) ReleaseJtagPorts();
    if (GetModuleHandle(QString::fromLatin1(cPinferryFileName)))
        if (const InterfacePtr<IPinferry> manager = GetPinferryManager()) manager->ReleaseParallelPorts();
}

void ReleaseJTagHardware() {
    try {
        ReleaseJTagPortsAndAccess();
    } catch (const std::exception&) {
        // Shutting down: nothing left to tell.
    }
}

} // namespace gatecraft
