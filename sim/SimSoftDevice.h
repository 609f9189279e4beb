// A soft device in an FPGA (a processor core or an instrument) as its JTAG port shows it:
// the Korvo debug registers behind instruction 0x0B, in two forms.
//
// Addressed access, IR 0x0B kept for two DR scans: the first scan shifts an 8-bit command
// (register address shifted left by one, bit 0 set for a read); the second shifts the
// register itself, capturing its value and, for a write, updating it.
//
// Indexed access, IR 0x0B then 0x0A: the scan under 0x0B shifts a select byte, one bit
// per register 0..6 (0x01 .. 0x40), plus 0x80 for a write; the scan under 0x0A shifts the
// selected register. Register 7's select byte is 0x90, which is also the select byte of
// a write of register 4: a core has one or the other, so a device model says which
// (SetSelectsRegister7); by default 0x90 writes register 4. Register 7 is written on
// every update, as its select byte carries the write bit.
//
// TSimSoftCore adds a soft processor core's debug control register (address 64).
//
// Every register is 8 bits wide unless set otherwise.
#pragma once

#include <cstdint>
#include <map>

#include "sim/SimDevice.h"

namespace sim {

class TSimSoftDevice : public TSimDevice {
public:
    static constexpr uint32_t InstructionAddress = 0x0B;
    static constexpr uint32_t InstructionData = 0x0A;
    static constexpr int InstructionLength = 4;

    TSimSoftDevice(std::string name, uint32_t idcode);

    uint32_t Register(uint8_t address) const;
    void SetRegister(uint8_t address, uint32_t value);
    int RegisterWidth(uint8_t address) const;
    void SetRegisterWidth(uint8_t address, int width);
    int WriteCount() const { return FWriteCount; }
    // The last command or select byte shifted under 0x0B.
    uint8_t Command() const { return FCommand; }
    void SetSelectsRegister7(bool Value) { FSelectsRegister7 = Value; }

protected:
    // What a scan captures of a register and what its update does with a written value;
    // an instrument model overrides them to answer with live values or to act on writes.
    virtual uint32_t CaptureRegister(uint8_t address) { return Register(address); }
    virtual void UpdateRegister(uint8_t address, uint32_t value) { SetRegister(address, value); }
    // An addressed write of a register wider than 32 bits; the default keeps its low 32.
    virtual void UpdateWideRegister(uint8_t address, uint64_t value) {
        UpdateRegister(address, static_cast<uint32_t>(value));
    }

private:
    class TAddressedRegister;
    class TIndexedRegister;

    std::map<uint8_t, uint32_t> FValues;
    std::map<uint8_t, int> FWidths;
    uint8_t FCommand = 0;
    int FWriteCount = 0;
    bool FSelectsRegister7 = false;
};

// A soft processor core: a soft device whose debug control register (address 64, 8 bits)
// runs the core. Writes with bits 4 and 2 halt it, bit 4 alone lets it run; each write
// with bit 1 while halted runs one step (bit 1 is a strobe and reads 0), the instruction
// of the substitution register when bit 0 is set too; bit 5 holds the core in reset.
// Reads show bit 3 set while halted.
class TSimSoftCore : public TSimSoftDevice {
public:
    static constexpr uint8_t DebugControlAddress = 64;

    TSimSoftCore(std::string name, uint32_t idcode);

    bool Halted() const { return FHalted; }
    bool InReset() const { return FInReset; }
    int Steps() const { return FSteps; }
    int SubstitutionRuns() const { return FSubstitutionRuns; }

protected:
    uint32_t CaptureRegister(uint8_t address) override;
    void UpdateRegister(uint8_t address, uint32_t value) override;
    // Told when a write lets a halted core run, and when a write puts it in reset.
    virtual void Released() {}
    virtual void ResetApplied() {}
    // The core stops by itself, as on reaching a breakpoint.
    void Stop() { FHalted = true; }

private:
    bool FHalted = false;
    bool FInReset = false;
    int FSteps = 0;
    int FSubstitutionRuns = 0;
};

} // namespace sim
