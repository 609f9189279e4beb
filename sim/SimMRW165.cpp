/*
 * Executes the cores' 12-bit instructions, with substituted opcodes and program words going
 * through the same Execute. File accesses split into special registers, held in their own fields,
 * and general cells in the data RAM; ReadFile and ReadLogical, like the two write functions, hand
 * over to each other according to the address. The debug side sees the same state through View and
 * the memory port, which addresses the RAM physically and so ignores the bank in FSR.
 */
#include "sim/SimMRW165.h"

namespace sim {

namespace {

uint32_t IdcodeOf(TSimMRW165::TVariant variant) {
    switch (variant) {
    case TSimMRW165::A:
        return TSimMRW165::IdcodeA;
    case TSimMRW165::B:
        return TSimMRW165::IdcodeB;
    default:
        return TSimMRW165::IdcodeC;
    }
}

const char* NameOf(TSimMRW165::TVariant variant) {
    switch (variant) {
    case TSimMRW165::A:
        return "MRW165A";
    case TSimMRW165::B:
        return "MRW165B";
    default:
        return "MRW165C";
    }
}

// Only the program fetch tests for this word. Substituted, it falls in the TRIS range and on C
// sets FTris[3] from W.
constexpr uint16_t cBreakpoint = 0x008;

} // namespace

TSimMRW165::TSimMRW165(TVariant variant)
    : TSimKorvo8Core(NameOf(variant), IdcodeOf(variant), 0x4A, 12)
    , FVariant(variant)
    , FRam(variant == A ? 24 : 72, 0)
    , FProgram(variant == A ? 512 : 2048, 0) {
    // Nine bits address the 512 program words of A, eleven the 2048 of B and C.
    const int pcWidth = variant == A ? 9 : 11;
    SetRegisterWidth(0x42, pcWidth);
    SetRegisterWidth(0x43, 3);
    SetRegisterWidth(0x49, 12);
    SetRegisterWidth(0x4A, 4);
    SetRegisterWidth(0x4B, pcWidth);
}

uint8_t TSimMRW165::File(uint8_t logical) const {
    return ReadLogical(logical);
}

// With FSR 0x60 on B, file 0x12 becomes 3 << 5 | 0x12 = 0x72, while file 0x05 is a port and gives
// -1.
int TSimMRW165::Logical(uint8_t f) const {
    f &= 0x1F;
    const int limit = FVariant == C ? 11 : 8;
    if (f < limit) return -1;
    return FVariant == A ? f : ((FFsr >> 5) & 3) << 5 | f;
}

// Expects an offset of 8 or more. On B, 0x72 is offset 0x12 in bank 3, so cell 48 + 2 = 50; 0x0F
// is common to the banks and lands at 64 + 7 = 71.
int TSimMRW165::PhysicalOf(int logical) const {
    const int offset = logical & 0x1F;
    const int bank = (logical >> 5) & 3;
    const int common = FVariant == A ? 16 : 64;
    if (offset < 0x10) return common + offset - 8;
    return (FVariant == A ? 0 : bank * 16) + offset - 0x10;
}

uint8_t TSimMRW165::ReadLogical(int logical) const {
    const int offset = logical & 0x1F;
    if (offset < 8 || (FVariant == C && offset < 11)) return ReadFile(uint8_t(offset));
    const int physical = PhysicalOf(logical);
    // The cell's fault is applied first and the register's over it, so the register knob wins
    // where both name the same bit.
    return uint8_t(Faulty(logical, FaultyCell(uint32_t(physical), FRam[size_t(physical)])));
}

void TSimMRW165::WriteLogical(int logical, uint8_t value) {
    const int offset = logical & 0x1F;
    if (offset < 8 || (FVariant == C && offset < 11)) return WriteFile(uint8_t(offset), value);
    FRam[size_t(PhysicalOf(logical))] = value;
}

uint8_t TSimMRW165::ReadFile(uint8_t f) const {
    f &= 0x1F;
    if (const int logical = Logical(f); logical >= 0) return ReadLogical(logical);
    uint8_t value = 0;
    switch (f) {
    case 0: {
        const int target = FFsr & (FVariant == A ? 0x1F : 0x7F);
        // INDF pointing at itself reads 0; following it would recurse without end. The test covers
        // the offset only, so it holds in every bank.
        value = (target & 0x1F) == 0 ? 0 : ReadLogical(target);
        break;
    }
    case 1:
        value = FTmr0;
        break;
    case 2:
        value = uint8_t(FPc);
        break;
    case 3:
        value = FStatus;
        break;
    case 4:
        value = FFsr;
        break;
    default:
        // Only 5..7, or 5..10 on C, get here, because Logical has already taken the higher
        // addresses.
        value = FPorts[size_t(f - 5)];
        break;
    }
    return uint8_t(Faulty(f, value));
}

void TSimMRW165::WriteFile(uint8_t f, uint8_t value) {
    f &= 0x1F;
    if (const int logical = Logical(f); logical >= 0) return WriteLogical(logical, value);
    switch (f) {
    case 0: {
        const int target = FFsr & (FVariant == A ? 0x1F : 0x7F);
        if ((target & 0x1F) != 0) WriteLogical(target, value);
        break;
    }
    case 1:
        FTmr0 = value;
        break;
    case 2:
        FPc = (FPc & ~0xFFu) | value;
        break;
    case 3:
        FStatus = value;
        break;
    case 4:
        FFsr = value;
        break;
    default:
        FPorts[size_t(f - 5)] = value;
        break;
    }
}

// An opcode that matches no branch changes nothing but the program counter, and that only in a
// program; NOP works this way.
void TSimMRW165::Execute(uint16_t opcode, bool inProgram) {
    const uint8_t f = opcode & 0x1F;
    const bool toFile = (opcode & 0x20) != 0;
    uint32_t next = (FPc + 1) & PcMask();
    // STATUS bits 5 and 6 become address bits 9 and 10: with STATUS 0x38, GOTO 0xA05 goes to
    // 0x205. On A the mask drops the page again.
    const uint32_t page = uint32_t((FStatus >> 5) & 3) << 9;
    if (opcode <= 0x00A && opcode >= 0x005) {
        const size_t port = size_t(opcode - 5);
        if (port < (FVariant == C ? 6u : 3u)) FTris[port] = FW;
    } else if ((opcode & 0xFE0) == 0x020) {
        WriteFile(f, FW);
    } else if (opcode == 0x040) {
        FW = 0;
    } else if ((opcode & 0xFE0) == 0x060) {
        WriteFile(f, 0);
    } else if ((opcode & 0xFC0) == 0x280) {
        const uint8_t value = uint8_t(ReadFile(f) + 1);
        if (toFile)
            WriteFile(f, value);
        else
            FW = value;
    } else if ((opcode & 0xFC0) == 0x380) {
        const uint8_t old = ReadFile(f);
        const uint8_t value = uint8_t(old << 4 | old >> 4);
        if (toFile)
            WriteFile(f, value);
        else
            FW = value;
    } else if ((opcode & 0xF00) == 0xC00) {
        FW = uint8_t(opcode);
    } else if ((opcode & 0xE00) == 0xA00) {
        next = (page | (opcode & 0x1FF)) & PcMask();
    } else if ((opcode & 0xF00) == 0x900) {
        // The stack is a ring of eight, so a ninth nested call overwrites the oldest return
        // address. CALL carries only eight address bits and reaches the lower half of a page.
        FStack[FSp & 7] = uint16_t(next);
        FSp = uint8_t((FSp + 1) & 7);
        next = (page | (opcode & 0xFF)) & PcMask();
    } else if ((opcode & 0xF00) == 0x800) {
        FW = uint8_t(opcode);
        FSp = uint8_t((FSp - 1) & 7);
        next = FStack[FSp];
    }
    // A substituted opcode leaves the program counter alone unless it jumps.
    const bool jumps = (opcode & 0xE00) == 0xA00 || (opcode & 0xE00) == 0x800;
    if (inProgram || jumps) FPc = next;
}

void TSimMRW165::ExecuteSubstituted() {
    Execute(uint16_t(Register(0x49) & 0xFFF), false);
}

bool TSimMRW165::ExecuteProgramInstruction() {
    const uint16_t opcode = FProgram[FPc % FProgram.size()];
    // The program counter stays on the breakpoint, so running on from here stops at once again.
    if (opcode == cBreakpoint) return false;
    Execute(opcode, true);
    return true;
}

// W, TMR0, the ports, both memories and the stack's contents survive a reset.
void TSimMRW165::ResetCore() {
    FPc = 0;
    FStatus = 0x18;
    FFsr = 0;
    FSp = 0;
    FTris.fill(0xFF);
}

uint32_t TSimMRW165::PortRead(uint32_t mode, uint32_t address) {
    switch (mode) {
    case 5:
        return FProgram[address % FProgram.size()];
    case 4:
        return FaultyCell(address % FRam.size(), FRam[address % FRam.size()]);
    case 12:
        return FStack[address & 7];
    default:
        return 0;
    }
}

void TSimMRW165::PortWrite(uint32_t mode, uint32_t address, uint32_t value) {
    if (mode == 3)
        FProgram[address % FProgram.size()] = uint16_t(value & 0xFFF);
    else if (mode == 2)
        FRam[address % FRam.size()] = FaultyCell(address % FRam.size(), uint8_t(value));
}

// These answers come from the live core state; for other addresses the caller falls back to the
// debug unit's stored registers.
std::optional<uint32_t> TSimMRW165::View(uint8_t address) {
    switch (address) {
    case 0x41:
        return FW;
    case 0x42:
        return FPc;
    case 0x43:
        return FSp;
    case 0x45:
    case 0x46:
    case 0x47:
        return FTris[size_t(address - 0x45)];
    case 0x4C:
    case 0x4D:
    case 0x4E:
        return FVariant == C ? std::optional<uint32_t>(FTris[size_t(address - 0x4C + 3)])
                             : std::optional<uint32_t>(0);
    default:
        return std::nullopt;
    }
}

} // namespace sim
