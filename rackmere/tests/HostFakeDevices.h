// A program folder whose device manager is the fake one, reading made-up FPGA devices from
// a JSON file, in place of the JTAG library in the System folder; for the FPGA cases of the
// running program.
#pragma once

#include <QStringList>

#include "rackmere/tests/HostWorkspaceSupport.h"
#include "testing/TestSupport.h"

namespace host_driver {

// One device with a pair and single pins, as the fake device manager reads it.
inline const char* const cFakeFPGADevices =
    R"j({"devices": [{"name": "TPX200-FT64", "vendor": "Xilinx", "family": "Tessa2",
    "package": "FT64", "supports": ["FPGA"], "pinGroup": "TPX-FT64",
    "standards": [{"name": "LVCMOS33", "display": "LVCMOS 3.3V", "slews": ["SLOW", "FAST"], "drives": ["4", "8"]},
                  {"name": "LVTTL33", "display": "LVTTL 3.3V", "slews": ["SLOW"], "drives": ["4"]}],
    "pins": [{"number": "A1", "bank": "0", "diffId": "L01", "polarity": "P"},
             {"number": "B1", "bank": "0", "diffId": "L01", "polarity": "N"},
             {"number": "C3", "bank": "0"}, {"number": "C4", "bank": "0", "clock": true},
             {"number": "F1", "io": false}]}]})j";

// The program folder of a case with the fake device manager reading those devices; the
// editors named are the recording fake. Empty when it could not be made.
inline QString ProgramWithFakeDevices(const QStringList& FakeEditors) {
    return ProgramFolderWithFakeDevices(FakeEditors, cFakeFPGADevices);
}

} // namespace host_driver
