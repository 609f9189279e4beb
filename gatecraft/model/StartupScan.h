// What the devices view does with the JTAG ports when it goes off line and at its end.
#pragma once

#include <QString>

namespace gatecraft {

// Gives the ports and the parallel-port driver access back, for the libraries that are
// loaded; raises what the libraries raise.
void ReleaseJTagPortsAndAccess();

// The same at the view's end, where a failure has no one left to tell.
void ReleaseJTagHardware();

} // namespace gatecraft
