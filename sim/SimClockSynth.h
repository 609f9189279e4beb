// The clock synthesiser on the board's SPI bus: it shifts in bits while selected and
// loads the last 24 as its control word when the chip select rises (its strobe). The
// word sets the FPGA clock from the 20 MHz reference; the board controller reads the word
// back through its clock register.
#pragma once

#include <cstdint>
#include <functional>

#include "sim/SimSpiBus.h"

namespace sim {

class TSimClockSynth : public TSimSpiSlave {
public:
    static constexpr double ReferenceFrequency = 20e6;

    // loaded: told of each word the synthesiser takes.
    explicit TSimClockSynth(std::function<void(uint32_t)> loaded = {})
        : FLoaded(std::move(loaded)) {}

    uint32_t Word() const { return FWord; }
    int LoadCount() const { return FLoadCount; }
    // CLK1 from the word: 2 x reference x (VDW + 8) / ((RDW + 2) x output divider).
    double OutputFrequency() const;

    void Begin() override {
        FShift = 0;
        FBytes = 0;
    }
    uint8_t Exchange(uint8_t in) override {
        FShift = (FShift << 8) | in;
        ++FBytes;
        return 0xFF;
    }
    void End() override;

private:
    std::function<void(uint32_t)> FLoaded;
    uint32_t FShift = 0;
    int FBytes = 0;
    uint32_t FWord = 0;
    int FLoadCount = 0;
};

} // namespace sim
