/*
 * Routes input levels to outputs on demand. Nothing is recomputed when a pin or a select code
 * changes: OutputPins looks up the code in the register and then the stored input level at each
 * call. All codes share one register, which scans write through UpdateRegister, while the length
 * register is answered from the switch's dimensions.
 */
#include "sim/SimCrosspointSwitch.h"

#include <stdexcept>

namespace sim {

namespace {

// Finds the smallest width whose code count exceeds inputCount, so at least one code is left over
// to mean unconnected. Three inputs take 2 bits, four take 3, and none still takes 1.
int CodeWidthFor(int inputCount) {
    int width = 1;
    while ((1 << width) <= inputCount)
        ++width;
    return width;
}

} // namespace

TSimCrosspointSwitch::TSimCrosspointSwitch(int inputCount, int outputCount, std::string name)
    : TSimSoftDevice(std::move(name), Idcode)
    , FInputCount(inputCount)
    , FOutputCount(outputCount)
    , FCodeWidth(CodeWidthFor(inputCount < 0 ? 0 : inputCount))
    , FInputs(size_t(inputCount < 0 ? 0 : inputCount), false) {
    // The member initialisers run before this test, so they clamp a negative count to 0; converted
    // to size_t unclamped, it would ask for an enormous vector.
    if (inputCount < 0 || outputCount < 1)
        throw std::invalid_argument("a crosspoint switch needs inputs (0 or more) and at least one output");
    if (MuxesLength() > 32)
        throw std::invalid_argument("the select codes of " + std::to_string(outputCount) + " outputs take " +
                                    std::to_string(MuxesLength()) + " bits, more than 32");
    SetRegisterWidth(RegisterMuxesLength, 16);
    SetRegisterWidth(RegisterMuxesValue, MuxesLength());
}

int TSimCrosspointSwitch::Connection(int output) const {
    if (output < 0 || output >= FOutputCount)
        throw std::out_of_range("the switch has no output " + std::to_string(output));
    // With four inputs the codes are 3 bits wide, so output 2 reads bits 6 to 8: a register value
    // of 0x80 gives code 2, input 2. The 32-bit limit in the constructor keeps the shift in range.
    const uint32_t code = (Register(RegisterMuxesValue) >> (output * FCodeWidth)) & ((1u << FCodeWidth) - 1);
    return code < uint32_t(FInputCount) ? int(code) : -1;
}

int TSimCrosspointSwitch::PinChannelCount() const {
    // The larger side counts, so some channels may exist only as an input or only as an output;
    // the accessors throw for the missing side.
    return FInputCount > FOutputCount ? FInputCount : FOutputCount;
}

void TSimCrosspointSwitch::SetInputPins(int channel, uint32_t value) {
    if (channel < 0 || channel >= FInputCount)
        throw std::out_of_range("the switch has no input " + std::to_string(channel));
    FInputs[size_t(channel)] = (value & 1) != 0;
}

uint32_t TSimCrosspointSwitch::InputPins(int channel) const {
    if (channel < 0 || channel >= FInputCount)
        throw std::out_of_range("the switch has no input " + std::to_string(channel));
    return FInputs[size_t(channel)] ? 1 : 0;
}

uint32_t TSimCrosspointSwitch::OutputPins(int channel) const {
    // Connection also does the range check for the output channel.
    const int input = Connection(channel);
    return input >= 0 && FInputs[size_t(input)] ? 1 : 0;
}

uint32_t TSimCrosspointSwitch::CaptureRegister(uint8_t address) {
    if (address == RegisterMuxesLength) return uint32_t(MuxesLength());
    if (address == RegisterMuxesValue) return Register(address);
    return 0;
}

void TSimCrosspointSwitch::UpdateRegister(uint8_t address, uint32_t value) {
    if (address == RegisterMuxesValue) SetRegister(address, value);
}

} // namespace sim
