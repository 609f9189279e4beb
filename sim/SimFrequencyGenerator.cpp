/*
 * Computes a clock generator's output frequency from its divisor and control registers whenever it
 * is asked for. UpdateRegister stores what a scan writes, and OutputFrequency reads it back
 * through Config and Divisor.
 */
#include "sim/SimFrequencyGenerator.h"

#include <stdexcept>

namespace sim {

TSimFrequencyGenerator::TSimFrequencyGenerator(std::string name)
    : TSimSoftDevice(std::move(name), Idcode) {
    SetRegisterWidth(RegisterDivisor, 32);
    SetRegisterWidth(RegisterConfig, 16);
}

void TSimFrequencyGenerator::SetTimeBase(double hertz) {
    // Written as a negation so that NaN is refused too.
    if (!(hertz > 0)) throw std::invalid_argument("the time base needs a frequency above 0 Hz");
    FTimeBase = hertz;
}

double TSimFrequencyGenerator::OutputFrequency() const {
    const uint16_t config = Config();
    if (config & (ConfigReset | ConfigPause)) return 0;
    // The stages in the order the clock passes them: a divisor, or a multiplier and a divisor.
    struct TStage {
        uint16_t Bit;
        double Multiplier;
        double Divisor;
    };
    static constexpr TStage stages[] = {
        {ConfigDiv5A, 1, 5}, {ConfigDiv3A, 1, 3},  {ConfigDiv5B, 1, 5},  {ConfigDiv3B, 1, 3},
        {ConfigDiv5C, 1, 5}, {ConfigDiv3C, 1, 3},  {ConfigDiv2_5, 2, 5}, {ConfigDiv1_5, 2, 3},
        {ConfigDiv9, 1, 9},  {ConfigDiv25, 1, 25},
    };
    // From 50 MHz, ConfigDiv5A and ConfigDiv2_5 give 10 and then 4 MHz; an enabled main divider
    // with register value 3 makes that 1 MHz, and the squarer 500 kHz.
    double f = FTimeBase;
    for (const TStage& stage : stages)
        if (config & stage.Bit) f = f * stage.Multiplier / stage.Divisor;
    if (config & ConfigMainDivider) f /= double(Divisor());
    if (config & ConfigSquarer) f /= 2;
    return f;
}

void TSimFrequencyGenerator::UpdateRegister(uint8_t address, uint32_t value) {
    // Bit 14 is cleared before storing, so 0xFFFF is kept as 0xBFFF.
    if (address == RegisterConfig) value &= ~uint32_t(ConfigUnused);
    SetRegister(address, value);
}

} // namespace sim
