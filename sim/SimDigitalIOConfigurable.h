// The configurable digital I/O bank on a soft-device chain: an input register and an
// output register whose widths the design sets, the core's configuration word and the
// on-chip storage that can hold the instrument's design.
//
// Registers (select form of the soft device):
//   0 input width (16 bits, read only)       1 input pins (input width bits)
//   2 output width (16 bits, read only)      3 output latch (output width bits)
//   4 configuration (32 bits): bits 0-7 the instrument's index in the design, 16-23 the
//     core's kind (10), 24-31 where its design is kept (0 configuration text or design
//     file, 1 on-chip storage, 2 nothing to load). A write with bit 31 set rewinds the
//     storage's read position; the configuration itself cannot be written.
//   5 storage data (32 bits): each read answers the next word of the stored design, its
//     bytes least significant first, and 0 past the end; with the length word first, the
//     first read after a rewind answers the design's length in bytes.
//   6 extended configuration (32 bits, read only): the stored design's length in bytes.
// The simulator keeps registers of up to 32 bits, so both widths are 0 to 32.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sim/SimPins.h"
#include "sim/SimSoftDevice.h"

namespace sim {

class TSimDigitalIOConfigurable : public TSimSoftDevice, public TSimPins {
public:
    static constexpr uint32_t Idcode = 0x1006A473;
    static constexpr uint8_t RegisterInputLength = 0;
    static constexpr uint8_t RegisterInputValue = 1;
    static constexpr uint8_t RegisterOutputLength = 2;
    static constexpr uint8_t RegisterOutputValue = 3;
    static constexpr uint8_t RegisterConfiguration = 4;
    static constexpr uint8_t RegisterMemoryData = 5;
    static constexpr uint8_t RegisterExtConfiguration = 6;
    static constexpr uint8_t ConfigurationKind = 10;
    static constexpr uint32_t RewindStorage = 0x80000000u;
    enum TStorageKind : uint8_t { eStorage_Configuration = 0, eStorage_OnChip = 1, eStorage_None = 2 };

    // Widths outside 0..32 raise std::invalid_argument.
    TSimDigitalIOConfigurable(int inputLength, int outputLength, uint8_t instrumentIndex = 0,
                              std::string name = "DIGITAL_IO");

    int InputLength() const { return FInputLength; }
    int OutputLength() const { return FOutputLength; }
    uint8_t InstrumentIndex() const { return FInstrumentIndex; }
    uint32_t Configuration() const;
    // Keeps the design in on-chip storage (kind 1); an empty design leaves the storage
    // empty with kind 0. Designs above 65535 bytes do not fit the length fields.
    void SetStoredDesign(std::vector<uint8_t> design);
    void SetStorageKind(TStorageKind kind) { FStorageKind = kind; }
    void SetLengthWordFirst(bool on) { FLengthWordFirst = on; }
    // Data words read since the last rewind.
    int WordsRead() const { return FReadPosition; }

    // One channel: the whole input and output register.
    int PinChannelCount() const override { return 1; }
    void SetInputPins(int channel, uint32_t value) override;
    uint32_t InputPins(int channel) const override;
    uint32_t OutputPins(int channel) const override;
    void SetLoopBack(bool on) override { FLoopBack = on; }

protected:
    uint32_t CaptureRegister(uint8_t address) override;
    void UpdateRegister(uint8_t address, uint32_t value) override;

private:
    uint32_t NextDataWord();
    uint32_t WordAt(int index) const;

    int FInputLength;
    int FOutputLength;
    uint8_t FInstrumentIndex;
    uint32_t FInputs = 0;
    bool FLoopBack = false;
    std::vector<uint8_t> FDesign;
    TStorageKind FStorageKind = eStorage_Configuration;
    bool FLengthWordFirst = false;
    int FReadPosition = 0;
};

} // namespace sim
