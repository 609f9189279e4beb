// The pins of a simulated instrument that the design in the FPGA wires to the outside:
// tests (and the module's exports) set its inputs and look at its outputs, channel by
// channel, as a probe on the board would.
#pragma once

#include <cstdint>

namespace sim {

class TSimPins {
public:
    virtual ~TSimPins() = default;
    virtual int PinChannelCount() const = 0;
    // Levels of a channel's input pins, bit 0 the lowest pin; bits above the channel's
    // width are dropped. A channel outside the device raises std::out_of_range.
    virtual void SetInputPins(int channel, uint32_t value) = 0;
    virtual uint32_t InputPins(int channel) const = 0;
    virtual uint32_t OutputPins(int channel) const = 0;
    // With loop-back on, what the outputs drive is what the inputs read.
    virtual void SetLoopBack(bool on) = 0;
};

} // namespace sim
