// The soft devices whose instrument file travels in the core: the custom instrument (a
// panel the user designed) and the digital-I/O application core. Both carry an input and
// an output register whose widths the design sets and an on-chip store holding the file.
//
// Registers (select form of the soft device):
//   0 input width (16 bits)                 1 input pins (input width bits)
//   2 output width (16 bits)                3 output latch (output width bits)
//   4 configuration (32 bits), by kind:
//       custom instrument: bits 0-15 the stored file's length, 16-23 the configuration
//         kind (non-zero: register 6 holds the options), 24-31 the storage (1 on-chip,
//         2 nothing to load);
//       application: bit 14 disabled in the host, bit 15 run automatically, 16-23 the
//         kind (20), 24-31 the storage (1 on-chip, 0 without a stored file: the file made
//         from the design).
//     A write with bit 31 set rewinds the store's read position.
//   5 store data (32 bits): each read answers the next word, bytes least significant first.
//   6 custom instrument: the options (bits 0-7 the instrument's ID, 29 disabled in the
//     host, 30 shown in a panel of its own, 31 shown at start); application: the stored
//     file's length in bytes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sim/SimPins.h"
#include "sim/SimSoftDevice.h"

namespace sim {

class TSimCustomInstrument : public TSimSoftDevice, public TSimPins {
public:
    enum TKind { eCustomInstrument, eDIOApplication };
    static constexpr uint32_t CustomInstrumentIdcode = 0x1006D473;
    static constexpr uint32_t DIOApplicationIdcode = 0x1006E473;
    static constexpr uint32_t OptionAutoShow = 0x80000000u;
    static constexpr uint32_t OptionCustomPanel = 0x40000000u;
    static constexpr uint32_t OptionDisabled = 0x20000000u;
    static constexpr uint32_t ApplicationAutoRun = 0x8000u;
    static constexpr uint32_t ApplicationDisabled = 0x4000u;

    // Widths outside 0..32 raise std::invalid_argument.
    TSimCustomInstrument(TKind kind, int inputLength = 16, int outputLength = 16);
    // "CUSTOM_INSTRUMENT" or "DIO_APPLICATION", each optionally followed by ":" and the path
    // of the instrument file to store; nullptr for other names. An unreadable file raises
    // std::invalid_argument.
    static std::unique_ptr<TSimCustomInstrument> Create(const std::string& name);

    TKind Kind() const { return FKind; }
    // The file in the on-chip store (storage 1); empty: nothing to load (storage 2), or for
    // an application the file made from the design (storage 0).
    // A custom instrument's store holds at most 65535 bytes.
    void SetInstrumentFile(std::vector<uint8_t> file);
    // Custom instrument: the configuration kind and options (register 6).
    void SetOptions(uint8_t configurationKind, uint32_t options);
    // Application: the flags of register 4 (ApplicationAutoRun, ApplicationDisabled).
    void SetApplicationFlags(uint32_t flags) {
        FApplicationFlags = flags & (ApplicationAutoRun | ApplicationDisabled);
    }
    uint32_t Configuration() const;

    int PinChannelCount() const override { return 1; }
    void SetInputPins(int channel, uint32_t value) override;
    uint32_t InputPins(int channel) const override;
    uint32_t OutputPins(int channel) const override;
    void SetLoopBack(bool on) override { FLoopBack = on; }

protected:
    uint32_t CaptureRegister(uint8_t address) override;
    void UpdateRegister(uint8_t address, uint32_t value) override;

private:
    TKind FKind;
    int FInputLength;
    int FOutputLength;
    uint32_t FInputs = 0;
    bool FLoopBack = false;
    std::vector<uint8_t> FFile;
    size_t FReadPosition = 0;
    uint8_t FConfigurationKind = 0;
    uint32_t FOptions = 0;
    uint32_t FApplicationFlags = 0;
};

} // namespace sim
