/*
 * Serves an instrument's pins and its stored file through a small set of registers. Reads are
 * mostly computed from fields when captured, while writes change only the output latch or the
 * store's read position. That position is shared state: each capture of register 5 moves it on,
 * and a rewind through register 4 or a new file sets it back to 0. A complete readout therefore
 * starts with a rewind.
 */
#include "sim/SimCustomInstrument.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace sim {

namespace {

uint32_t Mask(int width) {
    // Shifting a 32-bit value by 32 is undefined, so the full width has its own case. Width 0
    // gives an empty mask.
    return width >= 32 ? 0xFFFFFFFFu : (1u << width) - 1;
}

void CheckChannel(int channel) {
    if (channel != 0) throw std::out_of_range("the instrument has channel 0 only");
}

} // namespace

TSimCustomInstrument::TSimCustomInstrument(TKind kind, int inputLength, int outputLength)
    : TSimSoftDevice(kind == eCustomInstrument ? "CUSTOM_INSTRUMENT" : "TESSAPLEX_INTERFACE",
                     kind == eCustomInstrument ? CustomInstrumentIdcode : DIOApplicationIdcode)
    , FKind(kind)
    , FInputLength(inputLength)
    , FOutputLength(outputLength) {
    if (inputLength < 0 || inputLength > 32 || outputLength < 0 || outputLength > 32)
        throw std::invalid_argument("the input and output registers take 0 to 32 bits");
    SetRegisterWidth(0, 16);
    SetRegisterWidth(1, inputLength);
    SetRegisterWidth(2, 16);
    SetRegisterWidth(3, outputLength);
    for (uint8_t r : {4, 5, 6})
        SetRegisterWidth(r, 32);
    if (kind == eDIOApplication) FConfigurationKind = 20;
}

std::unique_ptr<TSimCustomInstrument> TSimCustomInstrument::Create(const std::string& name) {
    // Only the first colon separates name and path, so the path may contain colons itself. Without
    // a colon, substr takes the whole name.
    const std::string base = name.substr(0, name.find(':'));
    TKind kind;
    if (base == "CUSTOM_INSTRUMENT")
        kind = eCustomInstrument;
    else if (base == "DIO_APPLICATION")
        kind = eDIOApplication;
    else
        return nullptr;
    auto device = std::make_unique<TSimCustomInstrument>(kind);
    if (name.size() > base.size()) {
        const std::string path = name.substr(base.size() + 1);
        std::ifstream file(path, std::ios::binary);
        if (!file) throw std::invalid_argument("cannot read the instrument file " + path);
        device->SetInstrumentFile(
            std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()));
    }
    return device;
}

void TSimCustomInstrument::SetInstrumentFile(std::vector<uint8_t> file) {
    // A custom instrument reports its length in the low 16 bits of register 4. An application
    // reports it in the 32-bit register 6, so this limit does not apply to it.
    if (FKind == eCustomInstrument && file.size() > 0xFFFF)
        throw std::invalid_argument("a custom instrument's store holds at most 65535 bytes");
    FFile = std::move(file);
    FReadPosition = 0;
}

void TSimCustomInstrument::SetOptions(uint8_t configurationKind, uint32_t options) {
    FConfigurationKind = configurationKind;
    FOptions = options;
}

uint32_t TSimCustomInstrument::Configuration() const {
    // Without a stored file a custom instrument has nothing to load, and an application's
    // file is the one made from the design.
    const uint32_t storage = !FFile.empty() ? 1 : FKind == eCustomInstrument ? 2 : 0;
    uint32_t low = 0;
    if (FKind == eCustomInstrument)
        low = uint32_t(FFile.size()) & 0xFFFF;
    else
        low = FApplicationFlags;
    // A custom instrument with a 300-byte file and kind 0 gives 0x0100012C, and without a file
    // 0x02000000. An application with a file and the auto-run flag gives 0x01148000.
    return storage << 24 | uint32_t(FConfigurationKind) << 16 | low;
}

void TSimCustomInstrument::SetInputPins(int channel, uint32_t value) {
    CheckChannel(channel);
    // Bits above the input width are dropped here, so InputPins reports only pins that exist.
    FInputs = value & Mask(FInputLength);
}

uint32_t TSimCustomInstrument::InputPins(int channel) const {
    CheckChannel(channel);
    return FInputs;
}

uint32_t TSimCustomInstrument::OutputPins(int channel) const {
    CheckChannel(channel);
    return Register(3) & Mask(FOutputLength);
}

uint32_t TSimCustomInstrument::CaptureRegister(uint8_t address) {
    switch (address) {
    case 0:
        return uint32_t(FInputLength);
    case 1:
        // In loop-back the output latch stands in for the pins, cut to the input width: a latch of
        // 0x1234 read through 8 inputs gives 0x34.
        return (FLoopBack ? Register(3) : FInputs) & Mask(FInputLength);
    case 2:
        return uint32_t(FOutputLength);
    case 4:
        return Configuration();
    case 5: {
        uint32_t word = 0;
        // Going from the highest byte down leaves the first byte in the lowest bits, and bytes
        // past the end read as 0. A file of 01 02 03 04 05 gives 0x04030201, then 0x00000005.
        for (int b = 3; b >= 0; --b) {
            const size_t at = FReadPosition + size_t(b);
            word = word << 8 | (at < FFile.size() ? FFile[at] : 0);
        }
        // Capturing has a side effect: it moves on even past the end of the file, so a repeated
        // read does not return the same word.
        FReadPosition += 4;
        return word;
    }
    case 6:
        return FKind == eCustomInstrument ? FOptions : uint32_t(FFile.size());
    default:
        return Register(address);
    }
}

void TSimCustomInstrument::UpdateRegister(uint8_t address, uint32_t value) {
    if (address == 3)
        SetRegister(address, value & Mask(FOutputLength));
    else if (address == 4 && (value & 0x80000000u))
        FReadPosition = 0;
}

} // namespace sim
