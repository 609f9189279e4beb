// The MRW165 cores (A, B and C): 8-bit soft microcontrollers with 12-bit instructions, a W
// register, file registers and a 3-bit hardware stack, on the soft-device chain.
//
// File registers (5-bit address, the bank from FSR bits 5 and 6 on B and C): 0 INDF (the
// cell FSR points at), 1 TMR0, 2 PCL, 3 STATUS (bits 5 and 6 the page of GOTO and CALL),
// 4 FSR, 5..7 PORTA..PORTC (C: 8..10 PORTD..PORTF), then the general cells: 0x08..0x0F
// common to every bank, 0x10..0x1F of the bank. The physical data RAM holds the banks'
// cells 16 to a bank from 0 and the common ones after them (A: 24 bytes, one bank; B, C:
// 72 bytes, four banks). Program memory: 512 words (A) or 2048 (B, C).
//
// Debug unit (Korvo address 0x40 + index): 0 control; 1 W, 2 PC, 3 SP, 5..7 TRISA..TRISC,
// 12..14 TRISD..TRISF (read); 9 the substituted opcode, 10 the memory port mode, 11 its
// start address (written). Port modes: 5 read program, 3 write it, 4 read physical data,
// 2 write it, 12 read the stack.
//
// Instructions (substituted or in a program): NOP 000, TRIS f 00f, MOVWF 02f, CLRF 06f,
// CLRW 040, INCF f,d 28f/2Af, SWAPF f,d 38f/3Af, MOVLW C kk, GOTO A/B aaa, CALL 9kk,
// RETLW 8kk. In a program 0x008 is the breakpoint. The stuck register knob numbers file
// registers by their logical address; the memory knob the physical data RAM.
#pragma once

#include <array>
#include <vector>

#include "sim/SimKorvo8Core.h"

namespace sim {

class TSimMRW165 : public TSimKorvo8Core {
public:
    enum TVariant { A, B, C };
    static constexpr uint32_t IdcodeA = 0x11001473u;
    static constexpr uint32_t IdcodeB = 0x11002473u;
    static constexpr uint32_t IdcodeC = 0x11003473u;

    explicit TSimMRW165(TVariant variant);

    TVariant Variant() const { return FVariant; }
    uint8_t W() const { return FW; }
    uint32_t Pc() const { return FPc; }
    uint8_t File(uint8_t logical) const;
    uint8_t Physical(int index) const { return FRam.at(size_t(index)); }
    uint16_t Program(uint32_t address) const { return FProgram.at(address % FProgram.size()); }
    void SetProgram(uint32_t address, uint16_t word) {
        FProgram.at(address % FProgram.size()) = word & 0xFFF;
    }

protected:
    void ExecuteSubstituted() override;
    bool ExecuteProgramInstruction() override;
    void ResetCore() override;
    uint32_t PortStart() override { return Register(0x4B); }
    uint32_t PortRead(uint32_t mode, uint32_t address) override;
    void PortWrite(uint32_t mode, uint32_t address, uint32_t value) override;
    std::optional<uint32_t> View(uint8_t address) override;

private:
    void Execute(uint16_t opcode, bool inProgram);
    // The logical cell of file address f (bank from FSR), -1 for a special register.
    int Logical(uint8_t f) const;
    int PhysicalOf(int logical) const;
    uint8_t ReadFile(uint8_t f) const;
    void WriteFile(uint8_t f, uint8_t value);
    uint8_t ReadLogical(int logical) const;
    void WriteLogical(int logical, uint8_t value);
    uint32_t PcMask() const { return FVariant == A ? 0x1FF : 0x7FF; }

    TVariant FVariant;
    uint8_t FW = 0;
    uint32_t FPc = 0;
    uint8_t FStatus = 0x18;
    uint8_t FFsr = 0;
    uint8_t FTmr0 = 0;
    std::array<uint8_t, 6> FPorts{};
    std::array<uint8_t, 6> FTris{};
    std::array<uint16_t, 8> FStack{};
    uint8_t FSp = 0;
    std::vector<uint8_t> FRam;
    std::vector<uint16_t> FProgram;
};

} // namespace sim
