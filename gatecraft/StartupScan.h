// What the devices view does with the JTAG ports at start and end.
#pragma once

#include <functional>

#include <QString>

namespace gatecraft {

// Scans every JTAG port for a board and writes, per port, what its board, hard and soft
// chains hold (ID codes, with device names where known) through Log.
void LogJTagScan(const std::function<void(const QString&)>& Log);

// Gives the ports and the parallel-port driver access back, for the libraries that are
// loaded.
void ReleaseJTagHardware();

} // namespace gatecraft
