// The MRW80, an 8-bit soft processor with the Z80's registers (A, F, B, C, D, E, H, L, their
// alternates, I, IX, IY, SP, PC), 64 KB of memory and 256 I/O ports, on the soft-device chain.
//
// Debug unit (Korvo address 0x40 + index): 0 control; 1 AF (A in bits 0-7, F in 8-15), 2
// PC, 5 SP (read); 3 the substitution register, 34 bits: a length code (bytes - 1) in
// bits 32-33 over up to four instruction bytes, the first byte highest; 4 the memory port
// mode (4 read, 10 write, from HL on, 8-bit units).
//
// Instructions (substituted or in a program): LD r,n; LD A,r; LD HL/IX/IY/SP,nn; LD A,I; LD
// I,A; JP nn; JR e; PUSH and POP of AF, HL, IX, IY; EX AF,AF'; EX (SP),HL; EXX; IN A,(n);
// OUT (n),A; LD A,(nn); LD (nn),A; LD HL/IX/IY/SP,(nn) and the stores of them; INC A;
// INC B; NOP. Flags are not computed: F changes only by POP AF and the exchanges. Any
// other opcode is a NOP. In a program 0x64 is the breakpoint. The stuck register knob
// numbers A, F, B, C, D, E, H, L as 0 to 7 and I as 8; the memory knob the 64 KB memory.
#pragma once

#include <array>

#include "sim/SimKorvo8Core.h"

namespace sim {

class TSimMRW80 : public TSimKorvo8Core {
public:
    static constexpr uint32_t Idcode = 0x10811473u;
    enum TReg { RegA, RegF, RegB, RegC, RegD, RegE, RegH, RegL, RegI };

    TSimMRW80();

    uint8_t Reg(TReg reg) const;
    uint16_t Sp() const { return FSp; }
    uint16_t Pc() const { return FPc; }
    uint8_t Memory(uint16_t address) const { return FMemory[address]; }
    void SetMemory(uint16_t address, uint8_t value) { FMemory[address] = value; }
    uint8_t Port(uint8_t port) const { return FPorts[port]; }

protected:
    void UpdateWideRegister(uint8_t address, uint64_t value) override;
    void ExecuteSubstituted() override;
    bool ExecuteProgramInstruction() override;
    void ResetCore() override;
    uint32_t PortStart() override { return uint32_t(FR[RegH]) << 8 | FR[RegL]; }
    uint32_t PortRead(uint32_t mode, uint32_t address) override;
    void PortWrite(uint32_t mode, uint32_t address, uint32_t value) override;
    std::optional<uint32_t> View(uint8_t address) override;

private:
    // Executes the instruction in Bytes; answers its length.
    int Execute(const std::array<uint8_t, 4>& bytes);
    uint8_t Read(uint16_t address) const;
    void Write(uint16_t address, uint8_t value);
    uint16_t Read16(uint16_t address) const {
        return uint16_t(Read(address) | Read(uint16_t(address + 1)) << 8);
    }
    void Write16(uint16_t address, uint16_t value);
    void Push(uint16_t value);
    uint16_t Pop();
    uint8_t Get(int reg) const { return uint8_t(Faulty(reg, FR[size_t(reg)])); }

    std::array<uint8_t, 9> FR{};   // A F B C D E H L I
    std::array<uint8_t, 8> FAlt{}; // A' F' B' C' D' E' H' L'
    uint16_t FIx = 0;
    uint16_t FIy = 0;
    uint16_t FSp = 0;
    uint16_t FPc = 0;
    uint64_t FSubstitution = 0;
    std::array<uint8_t, 0x10000> FMemory{};
    std::array<uint8_t, 256> FPorts{};
};

} // namespace sim
