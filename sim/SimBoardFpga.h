// The FPGA of the simulated board: a boundary-scan device made from the BSDL file that the
// installation's library carries for it, its switches and data bus at fixed levels and its
// LEDs following a counter that steps every 100 ms of simulated time, so sampled pins change.
// It takes a configuration over JTAG at the opcodes its BSDL file gives (CFG_IN, JSTART ...),
// as the configurable FPGA does, so a downloaded bit file shows as DONE.
#pragma once

#include <cstdint>
#include <memory>

#include <QString>

#include "sim/SimBoundaryScan.h"
#include "sim/SimConfigurableFpga.h"

namespace sim {

class TSimTime;

// The text of the installed file "TessaplexFPGA.bsd".
QString BoardFpgaBSDL();
// The text of the installed file "TessaplexARM7.bsd", which the ARM7 (TSimARM7) samples by.
QString BoardArm7BSDL();

// The counter the LEDs show: one step per 100 ms of simulated time.
constexpr int64_t BoardFpgaCounterPeriod = 100'000'000;
// The levels the switches and the data bus hold, bit i on SW(i) and D(i).
constexpr uint32_t BoardFpgaSwitches = 0x5;
constexpr uint32_t BoardFpgaData = 0xA5;

std::unique_ptr<TSimConfigurableFpga> CreateBoardFpga(const TSimTime& Time);

} // namespace sim
