/*
 * Simulates an I/O bank whose widths are fixed at construction and whose stored design is read out
 * word by word. CaptureRegister answers scans from the settings, the pins or the storage;
 * UpdateRegister accepts just the output latch and a rewind. FReadPosition links the two: storage
 * reads advance it, and a rewind or a new design sets it back to 0.
 */
#include "sim/SimDigitalIOConfigurable.h"

#include <stdexcept>

namespace sim {

namespace {

uint32_t Mask(int width) {
    // Shifting a 32-bit value by 32 is undefined, so full width has its own case; width 0 gives an
    // empty mask.
    return width >= 32 ? 0xFFFFFFFFu : (1u << width) - 1;
}

void CheckWidth(int width, const char* what) {
    if (width < 0 || width > 32)
        throw std::invalid_argument(std::string("the ") + what + " register takes 0 to 32 bits, not " +
                                    std::to_string(width));
}

void CheckChannel(int channel) {
    if (channel != 0) throw std::out_of_range("the configurable bank has channel 0 only");
}

} // namespace

TSimDigitalIOConfigurable::TSimDigitalIOConfigurable(int inputLength, int outputLength,
                                                     uint8_t instrumentIndex, std::string name)
    : TSimSoftDevice(std::move(name), Idcode)
    , FInputLength(inputLength)
    , FOutputLength(outputLength)
    , FInstrumentIndex(instrumentIndex) {
    CheckWidth(inputLength, "input");
    CheckWidth(outputLength, "output");
    SetRegisterWidth(RegisterInputLength, 16);
    SetRegisterWidth(RegisterInputValue, inputLength);
    SetRegisterWidth(RegisterOutputLength, 16);
    SetRegisterWidth(RegisterOutputValue, outputLength);
    for (uint8_t r : {RegisterConfiguration, RegisterMemoryData, RegisterExtConfiguration})
        SetRegisterWidth(r, 32);
}

uint32_t TSimDigitalIOConfigurable::Configuration() const {
    // With the design on chip and instrument index 3 this gives 0x010A0003.
    return uint32_t(FStorageKind) << 24 | uint32_t(ConfigurationKind) << 16 | FInstrumentIndex;
}

void TSimDigitalIOConfigurable::SetStoredDesign(std::vector<uint8_t> design) {
    if (design.size() > 0xFFFF) throw std::invalid_argument("an on-chip design holds at most 65535 bytes");
    FDesign = std::move(design);
    // This overrides an earlier SetStorageKind, so a different kind has to be set after the
    // design.
    FStorageKind = FDesign.empty() ? eStorage_Configuration : eStorage_OnChip;
    FReadPosition = 0;
}

void TSimDigitalIOConfigurable::SetInputPins(int channel, uint32_t value) {
    CheckChannel(channel);
    FInputs = value & Mask(FInputLength);
}

uint32_t TSimDigitalIOConfigurable::InputPins(int channel) const {
    CheckChannel(channel);
    return FInputs;
}

uint32_t TSimDigitalIOConfigurable::OutputPins(int channel) const {
    CheckChannel(channel);
    return Register(RegisterOutputValue);
}

uint32_t TSimDigitalIOConfigurable::NextDataWord() {
    // The position moves on even past the end. With the length word first, design word n is read
    // at position n + 1.
    const int position = FReadPosition++;
    if (FLengthWordFirst) {
        if (position == 0) return uint32_t(FDesign.size());
        return WordAt(position - 1);
    }
    return WordAt(position);
}

uint32_t TSimDigitalIOConfigurable::WordAt(int index) const {
    uint32_t word = 0;
    // Going from the highest byte down leaves the first byte lowest: bytes 11 22 33 44 (hex) read
    // as 0x44332211. A partly filled last word gets zeros on top.
    for (int b = 3; b >= 0; --b) {
        const size_t at = size_t(index) * 4 + size_t(b);
        word = word << 8 | (at < FDesign.size() ? FDesign[at] : 0);
    }
    return word;
}

uint32_t TSimDigitalIOConfigurable::CaptureRegister(uint8_t address) {
    switch (address) {
    case RegisterInputLength:
        return uint32_t(FInputLength);
    case RegisterInputValue:
        // Looped-back outputs are cut to the input width: an output latch of 0xABCD shows 0xCD on
        // 8 inputs.
        return (FLoopBack ? Register(RegisterOutputValue) : FInputs) & Mask(FInputLength);
    case RegisterOutputLength:
        return uint32_t(FOutputLength);
    case RegisterConfiguration:
        return Configuration();
    case RegisterMemoryData:
        return NextDataWord();
    case RegisterExtConfiguration:
        return uint32_t(FDesign.size());
    default:
        return Register(address);
    }
}

void TSimDigitalIOConfigurable::UpdateRegister(uint8_t address, uint32_t value) {
    if (address == RegisterOutputValue)
        SetRegister(address, value);
    else if (address == RegisterConfiguration && (value & RewindStorage))
        FReadPosition = 0;
    // The widths, the input pins and the storage are not written from the chain.
}

} // namespace sim
