// A LatticeXP-class FPGA as its JTAG side shows it: a status register whose bit 17 says the
// part holds a configuration, a user-code register, and a clear (the instruction that shifts
// ones into the configuration) that leaves it unconfigured. It starts configured, as a part
// that loaded its design from its own flash at power-up.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "sim/SimDevice.h"

namespace sim {

class TSimLatticeDevice : public TSimDevice {
public:
    static constexpr uint32_t Clear = 0x1C, Status = 0x53, UserCode = 0x17;
    static constexpr uint32_t ConfiguredBit = 1u << 17;

    TSimLatticeDevice(std::string name, uint32_t idcode, uint32_t userCode);

    bool Configured() const { return FConfigured; }

    // "LFXP3": a LatticeXP part alone on the hard chain; nil for any other name.
    static std::unique_ptr<TSimDevice> Create(const std::string& name);

protected:
    void InstructionLoaded() override;

private:
    class TStatusRegister;
    bool FConfigured = true;
};

} // namespace sim
