#include "sim/SimBoardFpga.h"

#include "sim/SimTime.h"

namespace sim {

std::unique_ptr<TSimBoundaryScanDevice> CreateBoardFpga(const TSimTime& Time) {
    std::unique_ptr<TSimBoundaryScanDevice> fpga = TSimBoundaryScanDevice::FromBSDL("FPGA", BoardFpgaBSDL());
    TSimBoundaryRegister& pins = fpga->Boundary();
    pins.SetPin(QStringLiteral("CLK"), false);
    pins.SetPin(QStringLiteral("RESET_N"), true);
    for (int i = 0; i < 4; ++i)
        pins.SetPin(QStringLiteral("SW%1").arg(i), (BoardFpgaSwitches >> i) & 1u);
    for (int i = 0; i < 8; ++i) {
        pins.SetPin(QStringLiteral("D%1").arg(i), (BoardFpgaData >> i) & 1u);
        pins.SetPinSource(QStringLiteral("LED%1").arg(i),
                          [&Time, i] { return ((Time.Now() / BoardFpgaCounterPeriod) >> i) & 1; });
    }
    return fpga;
}

} // namespace sim
