// A Cyclone-class FPGA configured by clocking its raw bitstream after the program
// instruction: it records the stream, and after the start-up instruction its check-status
// register shows CONF_DONE at the cell the device's status position gives.
#pragma once

#include <cstdint>
#include <string>

#include "sim/SimDevice.h"

namespace sim {

class TSimCycloneDevice : public TSimDevice {
public:
    static constexpr uint32_t CheckStatus = 4, Program = 2, Startup = 3, UserCode = 7;

    // StatusLength: the check-status register's length; DoneCell: CONF_DONE's place in it
    // (shift order, the first bit out at 0).
    TSimCycloneDevice(std::string name, uint32_t idcode, int StatusLength, int DoneCell, uint32_t userCode);

    bool Configured() const { return FConfigured; }
    // The bits of the program scan that the start-up took, in shift order.
    const TBits& Stream() const { return FStream; }

protected:
    void InstructionLoaded() override;

private:
    class TStatusRegister;
    bool FConfigured = false;
    TBits FStream;
};

} // namespace sim
