// The MRW51, MRW52 and MRW52 Wishbone cores: 8-bit soft processors with the 8051's
// registers on the soft-device chain. Internal RAM of 256 bytes (R0..R7 in four banks from
// PSW bits 3 and 4, bits at 0x20..0x2F, the upper half indirect only), special function
// registers at 0x80..0xFF (ACC 0xE0, B 0xF0, PSW 0xD0, SP 0x81, DPL 0x82, DPH 0x83,
// ROMSIZE 0x8F; the others plain bytes), 64 KB each of external program and data memory,
// and an internal program memory of ROMSIZE × 256 bytes (MRW51 only).
//
// Debug unit (Korvo address 0x40 + index): 0 control (bit 0x40 set: the MRW51 runs from
// internal program memory); 1 ACC, 2 PC (read); 3 the substituted instruction, 24 bits,
// first byte highest; 4 the memory port mode, from DPTR on, 8-bit units: 12/10 read and
// write internal program memory, 4/2 external program memory, 5/3 external data.
//
// Instructions (substituted or in a program): the whole 8051 instruction set, so that a
// program a C compiler made runs as on the chip (calls and returns on the stack in internal
// RAM, MOVX to external data with P2 as the page of @Ri, MOVC from the program memory the
// core runs from). The parity flag is not computed, and there are no interrupts, timers or
// ports beyond their bytes. In a program 0xA5 is the breakpoint; substituted, it does
// nothing, and a substituted jump, call or return sets the program counter. The stuck register knob and the
// memory knob both number the internal RAM and SFRs by their direct address (0x80 and up: SFRs); the memory
// knob numbers external data from 0x10000 on.
#pragma once

#include <array>
#include <optional>

#include "sim/SimKorvo8Core.h"

namespace sim {

class TSimMRW51 : public TSimKorvo8Core {
public:
    enum TVariant { MRW51, MRW52, MRW52W };
    static constexpr uint32_t IdcodeMRW51 = 0x10401473u;
    static constexpr uint32_t IdcodeMRW52 = 0x10409473u;
    static constexpr uint32_t IdcodeMRW52W = 0x1040A473u;

    explicit TSimMRW51(TVariant variant);

    uint8_t Ram(uint8_t address) const { return FRam[address]; }
    uint8_t Sfr(uint8_t address) const { return FSfr[address & 0x7F]; }
    uint16_t Pc() const { return FPc; }
    uint8_t ExternalProgram(uint16_t address) const { return FExternalProgram[address]; }
    uint8_t InternalProgram(uint16_t address) const { return FInternalProgram[address]; }
    uint8_t ExternalData(uint16_t address) const;

protected:
    void ExecuteSubstituted() override;
    bool ExecuteProgramInstruction() override;
    void ResetCore() override;
    uint32_t PortStart() override { return uint32_t(Sfr(0x83)) << 8 | Sfr(0x82); }
    uint32_t PortRead(uint32_t mode, uint32_t address) override;
    void PortWrite(uint32_t mode, uint32_t address, uint32_t value) override;
    std::optional<uint32_t> View(uint8_t address) override;

private:
    void Execute(uint8_t b0, uint8_t b1, uint8_t b2, bool inProgram);
    uint8_t Direct(uint8_t address) const;
    void SetDirect(uint8_t address, uint8_t value);
    // Internal RAM through @Ri and the stack: all 256 bytes, never the SFRs.
    uint8_t Indirect(uint8_t address) const;
    void SetIndirect(uint8_t address, uint8_t value);
    void SetExternalData(uint16_t address, uint8_t value);
    void Push(uint8_t value);
    uint8_t Pop();
    void SetFlag(uint8_t mask, bool value);
    // ADD/ADDC and SUBB into A, with CY, AC and OV.
    void Add(uint8_t value, bool withCarry);
    void Subtract(uint8_t value);
    bool Bit(uint8_t bit) const;
    void SetBit(uint8_t bit, bool value);
    uint8_t RegisterAddress(int n) const { return uint8_t(((Sfr(0xD0) >> 3) & 3) * 8 + n); }
    bool RunsInternal() const;
    uint8_t Fetch(uint16_t address) const;

    TVariant FVariant;
    uint16_t FPc = 0;
    std::array<uint8_t, 256> FRam{};
    std::array<uint8_t, 128> FSfr{};
    std::array<uint8_t, 0x10000> FExternalProgram{};
    std::array<uint8_t, 0x10000> FExternalData{};
    std::array<uint8_t, 0x10000> FInternalProgram{};
};

} // namespace sim
