/*
 * Interprets the core's instructions one at a time, whether they come from the substitution
 * register or from memory. Both paths gather up to four bytes and hand them to one decoder, which
 * changes the registers, memory and ports and returns the instruction's length, or 0 when it has
 * set the program counter itself. The callers use that result to decide where the program counter
 * ends up. Register and memory accesses mostly go through small helpers that apply the injected
 * faults, so a stuck bit also affects execution.
 */
#include "sim/SimMRW80.h"

#include <utility>

namespace sim {

namespace {

// The register of a Z80 register code (B C D E H L (HL) A); -1 for (HL).
constexpr int cRegisterOfCode[8] = {
    TSimMRW80::RegB, TSimMRW80::RegC, TSimMRW80::RegD, TSimMRW80::RegE, TSimMRW80::RegH, TSimMRW80::RegL, -1,
    TSimMRW80::RegA};
constexpr uint8_t cBreakpoint = 0x64;

} // namespace

TSimMRW80::TSimMRW80()
    : TSimKorvo8Core("MRW80", Idcode, 0x44, 8) {
    SetRegisterWidth(0x41, 16);
    SetRegisterWidth(0x42, 16);
    SetRegisterWidth(0x43, 34);
    SetRegisterWidth(0x45, 16);
}

uint8_t TSimMRW80::Reg(TReg reg) const {
    return Get(reg);
}

uint8_t TSimMRW80::Read(uint16_t address) const {
    return FaultyCell(address, FMemory[address]);
}

// The fault is applied before storing and again on Read, so Memory() shows the altered byte.
// SetMemory bypasses it until the cell is read.
void TSimMRW80::Write(uint16_t address, uint8_t value) {
    FMemory[address] = FaultyCell(address, value);
}

// Low byte first, and the address wraps: 0x1234 written at 0xFFFF puts 0x34 there and 0x12 at
// 0x0000.
void TSimMRW80::Write16(uint16_t address, uint16_t value) {
    Write(address, uint8_t(value));
    Write(uint16_t(address + 1), uint8_t(value >> 8));
}

// SP drops before the store, so with SP at 0 the first word lands at 0xFFFE and 0xFFFF.
void TSimMRW80::Push(uint16_t value) {
    FSp = uint16_t(FSp - 2);
    Write16(FSp, value);
}

uint16_t TSimMRW80::Pop() {
    const uint16_t value = Read16(FSp);
    FSp = uint16_t(FSp + 2);
    return value;
}

void TSimMRW80::UpdateWideRegister(uint8_t address, uint64_t value) {
    if (address == 0x43) FSubstitution = value;
    TSimKorvo8Core::UpdateWideRegister(address, value);
}

// FPc still holds the instruction's own address here. A jump stores its target in FPc and returns
// 0, which tells the callers not to overwrite it.
int TSimMRW80::Execute(const std::array<uint8_t, 4>& b) {
    auto& r = FR;
    const uint16_t nn = uint16_t(b[1] | b[2] << 8);
    const uint8_t op = b[0];
    if (op == 0xDD || op == 0xFD) {
        uint16_t& index = op == 0xDD ? FIx : FIy;
        const uint16_t mm = uint16_t(b[2] | b[3] << 8);
        switch (b[1]) {
        case 0x21:
            index = mm;
            return 4;
        case 0x2A:
            index = Read16(mm);
            return 4;
        case 0x22:
            Write16(mm, index);
            return 4;
        case 0xE5:
            Push(index);
            return 2;
        case 0xE1:
            index = Pop();
            return 2;
        default:
            return 2;
        }
    }
    if (op == 0xED) {
        const uint16_t mm = uint16_t(b[2] | b[3] << 8);
        switch (b[1]) {
        case 0x57:
            r[RegA] = Get(RegI);
            return 2;
        case 0x47:
            r[RegI] = Get(RegA);
            return 2;
        case 0x7B:
            FSp = Read16(mm);
            return 4;
        case 0x73:
            Write16(mm, FSp);
            return 4;
        default:
            return 2;
        }
    }
    // Matches LD r,n, with the register code in bits 3-5: 0x3E gives 7, which is A. 0x36 gives -1
    // and only has its two bytes skipped.
    if ((op & 0xC7) == 0x06) {
        const int reg = cRegisterOfCode[(op >> 3) & 7];
        if (reg >= 0) r[size_t(reg)] = b[1];
        return 2;
    }
    // 0x7E must stay out: its code maps to -1, which would index outside FR.
    if (op >= 0x78 && op <= 0x7F && op != 0x7E) {
        r[RegA] = Get(cRegisterOfCode[op & 7]);
        return 1;
    }
    switch (op) {
    case 0x21:
        r[RegH] = uint8_t(nn >> 8);
        r[RegL] = uint8_t(nn);
        return 3;
    case 0x31:
        FSp = nn;
        return 3;
    case 0xC3:
        FPc = nn;
        return 0;
    case 0x18:
        // The offset is signed and counts from the byte after the instruction, so 0x18 0xFE jumps
        // to itself.
        FPc = uint16_t(FPc + 2 + int8_t(b[1]));
        return 0;
    case 0xF5:
        Push(uint16_t(Get(RegA) << 8 | Get(RegF)));
        return 1;
    case 0xE5:
        Push(uint16_t(Get(RegH) << 8 | Get(RegL)));
        return 1;
    case 0xF1: {
        const uint16_t v = Pop();
        r[RegA] = uint8_t(v >> 8);
        r[RegF] = uint8_t(v);
        return 1;
    }
    case 0xE1: {
        const uint16_t v = Pop();
        r[RegH] = uint8_t(v >> 8);
        r[RegL] = uint8_t(v);
        return 1;
    }
    case 0x08:
        std::swap(r[RegA], FAlt[0]);
        std::swap(r[RegF], FAlt[1]);
        return 1;
    // The stack word has to be read before HL overwrites it.
    case 0xE3: {
        const uint16_t v = Read16(FSp);
        Write16(FSp, uint16_t(Get(RegH) << 8 | Get(RegL)));
        r[RegH] = uint8_t(v >> 8);
        r[RegL] = uint8_t(v);
        return 1;
    }
    case 0xD9:
        for (size_t i = 2; i < 8; ++i)
            std::swap(r[i], FAlt[i]);
        return 1;
    case 0xDB:
        r[RegA] = FPorts[b[1]];
        return 2;
    case 0xD3:
        FPorts[b[1]] = Get(RegA);
        return 2;
    case 0x3A:
        r[RegA] = Read(nn);
        return 3;
    case 0x32:
        Write(nn, Get(RegA));
        return 3;
    case 0x2A: {
        const uint16_t v = Read16(nn);
        r[RegH] = uint8_t(v >> 8);
        r[RegL] = uint8_t(v);
        return 3;
    }
    case 0x22:
        Write16(nn, uint16_t(Get(RegH) << 8 | Get(RegL)));
        return 3;
    case 0x3C:
        ++r[RegA];
        return 1;
    case 0x04:
        ++r[RegB];
        return 1;
    default:
        return 1;
    }
}

// The bytes are right-aligned: 0x100003E12 has length code 1, so two bytes, 0x3E and 0x12, are
// taken and run as LD A,0x12. Unused bytes stay 0.
void TSimMRW80::ExecuteSubstituted() {
    const int count = int((FSubstitution >> 32) & 3) + 1;
    std::array<uint8_t, 4> bytes{};
    for (int i = 0; i < count; ++i)
        bytes[size_t(i)] = uint8_t(FSubstitution >> (8 * (count - 1 - i)));
    const uint16_t pc = FPc;
    if (Execute(bytes) > 0) FPc = pc; // only jumps move the program counter
}

// At a breakpoint FPc stays on it and nothing runs.
bool TSimMRW80::ExecuteProgramInstruction() {
    if (Read(FPc) == cBreakpoint) return false;
    std::array<uint8_t, 4> bytes{};
    for (size_t i = 0; i < 4; ++i)
        bytes[i] = Read(uint16_t(FPc + i));
    const uint16_t pc = FPc;
    const int length = Execute(bytes);
    if (length > 0) FPc = uint16_t(pc + length);
    return true;
}

// Other registers, SP, memory and ports survive a reset.
void TSimMRW80::ResetCore() {
    FPc = 0;
    FR[RegI] = 0;
}

uint32_t TSimMRW80::PortRead(uint32_t mode, uint32_t address) {
    return mode == 4 ? Read(uint16_t(address)) : 0;
}

void TSimMRW80::PortWrite(uint32_t mode, uint32_t address, uint32_t value) {
    if (mode == 10) Write(uint16_t(address), uint8_t(value));
}

std::optional<uint32_t> TSimMRW80::View(uint8_t address) {
    switch (address) {
    case 0x41:
        return uint32_t(Get(RegF)) << 8 | Get(RegA);
    case 0x42:
        return FPc;
    case 0x45:
        return FSp;
    default:
        return std::nullopt;
    }
}

} // namespace sim
