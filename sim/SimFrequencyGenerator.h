// The single-channel frequency generator instrument on a soft-device chain: a time base
// divided by fixed prescalers, a 32-bit main divider and a final halving stage.
//
// Registers (8-bit select form of the soft device): 0 holds the main divider minus 1
// (32 bits); 1 the control word (16 bits): reset, pause, the prescalers ÷5, ÷3, ÷5, ÷3,
// ÷5, ÷3, ÷2.5, ÷1.5, ÷9, ÷25, main divider enable, ÷2 and, in bit 15, inversion. Bit
// 14 is not built and reads 0.
#pragma once

#include <string>

#include "sim/SimSoftDevice.h"

namespace sim {

class TSimFrequencyGenerator : public TSimSoftDevice {
public:
    static constexpr uint32_t Idcode = 0x10020473;
    static constexpr uint8_t RegisterDivisor = 0;
    static constexpr uint8_t RegisterConfig = 1;
    enum : uint16_t {
        ConfigReset = 0x0001,
        ConfigPause = 0x0002,
        ConfigDiv5A = 0x0004,
        ConfigDiv3A = 0x0008,
        ConfigDiv5B = 0x0010,
        ConfigDiv3B = 0x0020,
        ConfigDiv5C = 0x0040,
        ConfigDiv3C = 0x0080,
        ConfigDiv2_5 = 0x0100,
        ConfigDiv1_5 = 0x0200,
        ConfigDiv9 = 0x0400,
        ConfigDiv25 = 0x0800,
        ConfigMainDivider = 0x1000,
        ConfigSquarer = 0x2000,
        ConfigUnused = 0x4000,
        ConfigInverted = 0x8000,
    };
    static constexpr double DefaultTimeBase = 50'000'000.0;

    explicit TSimFrequencyGenerator(std::string name = "CLKGEN");

    // The generator's time base in hertz; a setting of 0 or less is refused.
    void SetTimeBase(double hertz);
    double TimeBase() const { return FTimeBase; }
    uint16_t Config() const { return uint16_t(Register(RegisterConfig)); }
    // The main divider: register 0 plus 1, where a register of all ones divides by 2^32.
    uint64_t Divisor() const { return uint64_t(Register(RegisterDivisor)) + 1; }
    // The frequency at the output, exact (the hardware divides clocks, not numbers); 0
    // while the generator is held in reset or paused.
    double OutputFrequency() const;

protected:
    void UpdateRegister(uint8_t address, uint32_t value) override;

private:
    double FTimeBase = DefaultTimeBase;
};

} // namespace sim
