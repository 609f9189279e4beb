// The made-up FPGA devices of testing/FpgaDevices.json (banks; clock, VREF and special
// pins; differential pairs; I/O standards with slews and drives; a family default
// standard), loaded into the fake device manager for a test's scope.
#pragma once

#include <QFile>

#include "testing/DeviceTestSupport.h"

namespace testing_support {

#ifdef FPGA_DEVICES_JSON
inline QByteArray FpgaDevicesJson() {
    QFile file(QStringLiteral(FPGA_DEVICES_JSON));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct TFpgaDevices {
    TFpgaDevices() { device_testing::SetChainwardenScript(FpgaDevicesJson().constData()); }
    ~TFpgaDevices() { device_testing::SetChainwardenScript(""); }
    TFpgaDevices(const TFpgaDevices&) = delete;
    TFpgaDevices& operator=(const TFpgaDevices&) = delete;
};
#endif

} // namespace testing_support
