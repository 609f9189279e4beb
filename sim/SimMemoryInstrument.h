// The memory instrument and the Wishbone bus probe on a soft-device chain. Both select a
// register with its index: the scan under IR 0x0B shifts the index as an 8-bit select
// byte, plus 0x80 for a write; the scan under IR 0x0A shifts the selected register,
// capturing its value and, when the select byte had 0x80, writing it. Registers are up
// to 64 bits wide.
//
// Memory instrument (RAM or ROM, AddressWidth x DataWidth bits):
//   0 "Info" (32): address width in bits 0-7, data width in bits 8-23, bit 31 set for ROM;
//   1 the word address (AddressWidth bits);
//   2 the word at the address (DataWidth bits); every scan of it, read or write, moves
//     the address to the next word;
//   3 .. 3 + BytesPerWord - 1: byte lane n of the word at the address (bits 8n..8n+7),
//     the address stays;
//   3 + BytesPerWord "ExtConfiguration" (32): the application number in bits 8-15.
// A ROM keeps its contents (RomWord) and ignores every write of memory.
//
// Wishbone probe: 0 control byte (written) and status byte (read, bits 0-1 set once the
// cycle has finished); 1 the bus byte address; 2 the bus data (32 bits). Control 0x80
// clears the probe; 0x10 (word) or 0x04 (byte), with 0x20 for a write, runs one cycle.
// The bus is big-endian: the byte at address 4k sits in bits 24-31 of the word at 4k. A
// byte write takes the byte of its lane from the data register; a byte read leaves the
// whole word in it. Bus memory reads 0 until written; no slave answers at or above
// NoSlaveBase, where a cycle never finishes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "sim/SimDevice.h"

namespace sim {

class TSimIndexedInstrument : public TSimDevice {
public:
    static constexpr uint32_t InstructionAddress = 0x0B;
    static constexpr uint32_t InstructionData = 0x0A;
    static constexpr int InstructionLength = 4;

    TSimIndexedInstrument(std::string name, uint32_t idcode);

    // The last select byte shifted under 0x0B.
    uint8_t Select() const { return FSelect; }

protected:
    virtual int RegisterWidth(uint8_t index) const = 0;
    virtual uint64_t CaptureRegister(uint8_t index) = 0;
    // Every scan of the selected register ends here; Write tells whether it was a write.
    virtual void UpdateRegister(uint8_t index, uint64_t value, bool write) = 0;

private:
    class TSelectRegister;
    class TDataRegister;

    uint8_t FSelect = 0;
};

class TSimMemoryInstrument : public TSimIndexedInstrument {
public:
    static constexpr uint32_t Idcode = 0x100B0473;

    // Widths: address 1..32 bits, data 1..64 bits.
    TSimMemoryInstrument(int addressWidth, int dataWidth, bool rom, std::string name = "MEMORY_INSTRUMENT");

    // "RAM_<address bits>x<data bits>" or "ROM_..." (any letter case), e.g. "RAM_16x32";
    // nil for another name, std::invalid_argument for widths out of range.
    static std::unique_ptr<TSimMemoryInstrument> Create(const std::string& name);
    // What a ROM of that data width holds in word Index.
    static uint64_t RomWord(uint64_t index, int dataWidth);

    int AddressWidth() const { return FAddressWidth; }
    int DataWidth() const { return FDataWidth; }
    int BytesPerWord() const { return (FDataWidth + 7) / 8; }
    bool IsRom() const { return FRom; }
    uint64_t Word(uint64_t index) const;
    void SetWord(uint64_t index, uint64_t value); // also for a ROM: the contents it was built with
    uint64_t Address() const { return FAddress; }
    void SetApplicationNumber(uint8_t number) { FApplicationNumber = number; }
    uint8_t ApplicationNumber() const { return FApplicationNumber; }
    int WordWrites() const { return FWordWrites; }

protected:
    int RegisterWidth(uint8_t index) const override;
    uint64_t CaptureRegister(uint8_t index) override;
    void UpdateRegister(uint8_t index, uint64_t value, bool write) override;

private:
    uint64_t WordMask() const;
    uint64_t AddressMask() const;

    int FAddressWidth;
    int FDataWidth;
    bool FRom;
    uint64_t FAddress = 0;
    uint8_t FApplicationNumber = 0;
    int FWordWrites = 0;
    std::unordered_map<uint64_t, uint64_t> FWords;
};

class TSimBusProbe : public TSimIndexedInstrument {
public:
    static constexpr uint32_t Idcode = 0x100C0473;
    static constexpr uint32_t NoSlaveBase = 0xFFFF0000u;

    explicit TSimBusProbe(std::string name = "WB_PROBE");

    uint8_t BusByte(uint32_t address) const;
    void SetBusByte(uint32_t address, uint8_t value);
    int Cycles() const { return FCycles; }

protected:
    int RegisterWidth(uint8_t index) const override;
    uint64_t CaptureRegister(uint8_t index) override;
    void UpdateRegister(uint8_t index, uint64_t value, bool write) override;

private:
    void RunCycle(uint8_t control);

    uint32_t FAddress = 0;
    uint32_t FData = 0;
    uint8_t FStatus = 0;
    int FCycles = 0;
    std::unordered_map<uint32_t, uint8_t> FBus;
};

// The memory instrument ("RAM_16x32", "ROM_10x32") or the probe ("WB_PROBE") of that name,
// in any letter case; nil for another name.
std::unique_ptr<TSimDevice> CreateMemoryDevice(const std::string& name);

} // namespace sim
