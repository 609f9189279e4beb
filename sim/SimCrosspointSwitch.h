// The crosspoint switch on a soft-device chain: one multiplexer per output, each routing
// one of the input pins to its output pin.
//
// Registers (select form of the soft device): 0 the select codes' width (16 bits, read
// only), 1 the select codes (that width). Each output has a code of w bits, the fewest
// that count past the number of inputs (at least 1); output 0 takes the lowest w bits,
// output 1 the w above them, and so on. A code that names no input leaves its output
// unconnected, driven low. The simulator keeps registers of up to 32 bits, so w times
// the output count is at most 32.
#pragma once

#include <string>
#include <vector>

#include "sim/SimPins.h"
#include "sim/SimSoftDevice.h"

namespace sim {

class TSimCrosspointSwitch : public TSimSoftDevice, public TSimPins {
public:
    static constexpr uint32_t Idcode = 0x1006C473;
    static constexpr uint8_t RegisterMuxesLength = 0;
    static constexpr uint8_t RegisterMuxesValue = 1;

    // At least one output; a switch whose codes need more than 32 bits raises
    // std::invalid_argument. Every output starts on input 0.
    TSimCrosspointSwitch(int inputCount, int outputCount, std::string name = "CROSSPOINT_SWITCH");

    int InputCount() const { return FInputCount; }
    int OutputCount() const { return FOutputCount; }
    int CodeWidth() const { return FCodeWidth; }
    int MuxesLength() const { return FCodeWidth * FOutputCount; }
    // The input that output j is routed to, -1 when its code names none.
    int Connection(int output) const;

    // Channels are pins: channel i is input i or output i, one bit each.
    int PinChannelCount() const override;
    void SetInputPins(int channel, uint32_t value) override;
    uint32_t InputPins(int channel) const override;
    uint32_t OutputPins(int channel) const override;
    // Loop-back does not apply: the switch's outputs are what it routes.
    void SetLoopBack(bool) override {}

protected:
    uint32_t CaptureRegister(uint8_t address) override;
    void UpdateRegister(uint8_t address, uint32_t value) override;

private:
    int FInputCount;
    int FOutputCount;
    int FCodeWidth;
    std::vector<bool> FInputs;
};

} // namespace sim
