// What the devices view does with the JTAG ports at its end.
#pragma once

#include <QString>

namespace gatecraft {

// Gives the ports and the parallel-port driver access back, for the libraries that are
// loaded.
void ReleaseJTagHardware();

} // namespace gatecraft
