/*
 * Emulates an 8051-style processor at instruction level, holding its RAM, special function
 * registers, program memories and external data in plain arrays. Instructions come either from
 * program memory through ExecuteProgramInstruction or from debug register 0x43 through
 * ExecuteSubstituted; both end in Execute, which differs only in how it leaves the program
 * counter. Execute reaches registers and data through small accessors that pass values through the
 * simulated faults, so a faulty cell affects running code and debugger reads alike. The memory
 * port reads and writes the same arrays, so code loaded there is what Fetch later returns.
 */
#include "sim/SimMRW51.h"

namespace sim {

namespace {

uint32_t IdcodeOf(TSimMRW51::TVariant variant) {
    switch (variant) {
    case TSimMRW51::MRW51:
        return TSimMRW51::IdcodeMRW51;
    case TSimMRW51::MRW52:
        return TSimMRW51::IdcodeMRW52;
    default:
        return TSimMRW51::IdcodeMRW52W;
    }
}

const char* NameOf(TSimMRW51::TVariant variant) {
    switch (variant) {
    case TSimMRW51::MRW51:
        return "MRW51";
    case TSimMRW51::MRW52:
        return "MRW52";
    default:
        return "MRW52W";
    }
}

constexpr uint8_t cBreakpoint = 0xA5;
// These are direct addresses, ready for Direct and SetDirect. Code that indexes FSfr itself has to
// mask them with 0x7F, as ResetCore does.
constexpr uint8_t cAcc = 0xE0;
constexpr uint8_t cB = 0xF0;
constexpr uint8_t cPsw = 0xD0;
constexpr uint8_t cSp = 0x81;
constexpr uint8_t cDpl = 0x82;
constexpr uint8_t cDph = 0x83;
constexpr uint8_t cP2 = 0xA0;
constexpr uint8_t cRomSize = 0x8F;
// Flags of the PSW.
constexpr uint8_t cCy = 0x80;
constexpr uint8_t cAc = 0x40;
constexpr uint8_t cOv = 0x04;

// Bytes of each opcode, from the family's opcode map (0xA5 is no instruction: one byte).
constexpr uint8_t cLengths[256] = {
    1, 2, 3, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, /**/ 3, 2, 3, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    3, 2, 1, 1, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, /**/ 3, 2, 1, 1, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    2, 2, 2, 3, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, /**/ 2, 2, 2, 3, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    2, 2, 2, 3, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, /**/ 2, 2, 2, 1, 2, 3, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,
    2, 2, 2, 1, 1, 3, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, /**/ 3, 2, 2, 1, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    2, 2, 2, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, /**/ 2, 2, 2, 1, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3,
    2, 2, 2, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, /**/ 2, 2, 2, 1, 1, 3, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2,
    1, 2, 1, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, /**/ 1, 2, 1, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
};

} // namespace

TSimMRW51::TSimMRW51(TVariant variant)
    : TSimKorvo8Core(NameOf(variant), IdcodeOf(variant), 0x44, 8)
    , FVariant(variant) {
    SetRegisterWidth(0x42, 16);
    SetRegisterWidth(0x43, 24);
    // During construction this call resolves to this class's own ResetCore, so the stack pointer
    // and ROMSIZE hold their reset values before the first instruction.
    ResetCore();
}

// Direct addresses from 0x80 up select the SFR array, not the upper half of RAM: Direct(0x90)
// reads FSfr[0x10], while Indirect(0x90) reads FRam[0x90]. The cell fault is applied first and the
// register fault on top of its result.
uint8_t TSimMRW51::Direct(uint8_t address) const {
    const uint8_t value = address < 0x80 ? FRam[address] : FSfr[address & 0x7F];
    return uint8_t(Faulty(address, FaultyCell(address, value)));
}

void TSimMRW51::SetDirect(uint8_t address, uint8_t value) {
    // The cell fault is applied before storing too, so the array holds what the faulty cell would
    // keep, and code that reads the array directly sees it.
    value = FaultyCell(address, value);
    if (address < 0x80)
        FRam[address] = value;
    else
        FSfr[address & 0x7F] = value;
}

// Bit numbers below 0x80 count through the bytes 0x20 to 0x2F; those above lie in the SFR whose
// address is the number with its low three bits cleared. Bit 0x0B is bit 3 of byte 0x21, and bit
// 0xD7 is bit 7 of 0xD0, the carry flag.
bool TSimMRW51::Bit(uint8_t bit) const {
    const uint8_t address = bit < 0x80 ? uint8_t(0x20 + (bit >> 3)) : uint8_t(bit & 0xF8);
    return (Direct(address) >> (bit & 7)) & 1;
}

void TSimMRW51::SetBit(uint8_t bit, bool value) {
    const uint8_t address = bit < 0x80 ? uint8_t(0x20 + (bit >> 3)) : uint8_t(bit & 0xF8);
    const auto mask = uint8_t(1u << (bit & 7));
    // The old byte comes from the array and not from Direct, so a fault that only changes reads is
    // not copied into the seven neighbouring bits when the byte is written back.
    const uint8_t old = address < 0x80 ? FRam[address] : FSfr[address & 0x7F];
    SetDirect(address, value ? uint8_t(old | mask) : uint8_t(old & ~mask));
}

uint8_t TSimMRW51::Indirect(uint8_t address) const {
    return FaultyCell(address, FRam[address]);
}

void TSimMRW51::SetIndirect(uint8_t address, uint8_t value) {
    FRam[address] = FaultyCell(address, value);
}

uint8_t TSimMRW51::ExternalData(uint16_t address) const {
    return FaultyCell(0x10000u + address, FExternalData[address]);
}

void TSimMRW51::SetExternalData(uint16_t address, uint8_t value) {
    FExternalData[address] = FaultyCell(0x10000u + address, value);
}

// The stack grows upwards and the pointer moves before the store, so after reset, with SP at 7,
// the first byte lands at 0x08. SP wraps from 0xFF to 0x00, and addresses from 0x80 up reach RAM
// because the store is indirect.
void TSimMRW51::Push(uint8_t value) {
    const auto sp = uint8_t(Direct(cSp) + 1);
    SetDirect(cSp, sp);
    SetIndirect(sp, value);
}

// Mirrors Push: the byte is read at the old pointer, and SP is lowered by one.
uint8_t TSimMRW51::Pop() {
    const uint8_t sp = Direct(cSp);
    SetDirect(cSp, uint8_t(sp - 1));
    return Indirect(sp);
}

void TSimMRW51::SetFlag(uint8_t mask, bool value) {
    const uint8_t psw = Direct(cPsw);
    SetDirect(cPsw, value ? uint8_t(psw | mask) : uint8_t(psw & ~mask));
}

// All flags are worked out from the old accumulator and carry, which are read before the first
// SetFlag changes the PSW. Overflow is set when the carries out of bits 6 and 7 differ: 0x7F +
// 0x01 gives 0x80 with a carry out of bit 6 only, so OV is set and CY is clear.
void TSimMRW51::Add(uint8_t value, bool withCarry) {
    const uint8_t a = Direct(cAcc);
    const unsigned carry = withCarry && (Direct(cPsw) & cCy) ? 1 : 0;
    const unsigned sum = unsigned(a) + value + carry;
    const bool carry6 = unsigned(a & 0x7F) + (value & 0x7F) + carry > 0x7F;
    SetFlag(cCy, sum > 0xFF);
    SetFlag(cAc, unsigned(a & 0x0F) + (value & 0x0F) + carry > 0x0F);
    SetFlag(cOv, carry6 != (sum > 0xFF));
    SetDirect(cAcc, uint8_t(sum));
}

// The carry flag serves as an incoming borrow, so a program has to clear it before the lowest byte
// of a subtraction. CY reports an unsigned borrow and OV a signed result outside -128 to 127: 0x80
// - 0x01 gives 0x7F with OV set and CY clear.
void TSimMRW51::Subtract(uint8_t value) {
    const uint8_t a = Direct(cAcc);
    const int borrow = (Direct(cPsw) & cCy) ? 1 : 0;
    const int difference = int(a) - value - borrow;
    const int signedDifference = int(int8_t(a)) - int(int8_t(value)) - borrow;
    SetFlag(cCy, difference < 0);
    SetFlag(cAc, int(a & 0x0F) - int(value & 0x0F) - borrow < 0);
    SetFlag(cOv, signedDifference < -128 || signedDifference > 127);
    SetDirect(cAcc, uint8_t(difference));
}

// Runs one instruction. The regular columns of the opcode map are decoded first by row and column,
// then AJMP and ACALL by their low five bits, and the rest one by one. Bytes beyond the
// instruction's length may hold anything, as they are not used.
void TSimMRW51::Execute(uint8_t b0, uint8_t b1, uint8_t b2, bool inProgram) {
    // Address after this instruction, wrapping at 64 KB. Relative jumps, pushed return addresses
    // and MOVC A,@A+PC all count from here, even for a substituted instruction that is not itself
    // in program memory.
    const auto next = uint16_t(FPc + cLengths[b0]);
    std::optional<uint16_t> target;
    const uint8_t row = b0 >> 4, column = b0 & 0x0F;
    // The operand of the columns 4 to F: #data, direct, @R0 and @R1, R0 to R7.
    const auto operandAddress = [&]() -> uint8_t {
        // Columns 6 and 7 read the address out of R0 or R1 of the current bank; columns 8 to F are
        // the registers themselves, so their own RAM address is the result.
        return column < 8 ? Direct(RegisterAddress(column - 6)) : RegisterAddress(column - 8);
    };
    const auto operand = [&]() -> uint8_t {
        if (column == 4) return b1;
        if (column == 5) return Direct(b1);
        return column < 8 ? Indirect(operandAddress()) : Direct(operandAddress());
    };
    // Must not be called for column 4, the immediate operand: it would fall into the indirect
    // branch with a register number of -2. The callers below all require column 5 or higher.
    const auto setOperand = [&](uint8_t value) {
        if (column == 5)
            SetDirect(b1, value);
        else if (column < 8)
            SetIndirect(operandAddress(), value);
        else
            SetDirect(operandAddress(), value);
    };
    const auto relative = [&](uint8_t offset) { return uint16_t(next + int8_t(offset)); };
    const auto dptr = [&] { return uint16_t(Direct(cDph) << 8 | Direct(cDpl)); };
    const auto carry = [&] { return (Direct(cPsw) & cCy) != 0; };
    const auto setA = [&](uint8_t value) { SetDirect(cAcc, value); };
    // Taken before anything is written, so later cases can change the flags or the operand and
    // still use the old accumulator.
    const uint8_t a = Direct(cAcc);
    // Columns 4 to F of the rows whose operation takes the operand as a value.
    if (column >= 4 && (row == 2 || row == 3 || row == 4 || row == 5 || row == 6 || row == 9)) {
        const uint8_t value = operand();
        switch (row) {
        case 0x2:
            Add(value, false);
            break;
        case 0x3:
            Add(value, true);
            break;
        case 0x4:
            setA(uint8_t(a | value));
            break;
        case 0x5:
            setA(uint8_t(a & value));
            break;
        case 0x6:
            setA(uint8_t(a ^ value));
            break;
        case 0x9:
            Subtract(value);
            break;
        }
    } else if (column >= 5 && (row == 0 || row == 1)) { // INC, DEC
        // INC and DEC wrap between 0xFF and 0x00 and leave the flags alone, unlike an ADD of 1.
        setOperand(uint8_t(operand() + (row == 0 ? 1 : -1)));
    } else if (column >= 6 && row == 7) { // MOV @Ri/Rn,#data
        setOperand(b1);
    } else if (column >= 6 && row == 8) { // MOV direct,@Ri/Rn
        SetDirect(b1, operand());
    } else if (column >= 6 && row == 0xA) { // MOV @Ri/Rn,direct
        setOperand(Direct(b1));
    } else if (column >= 6 && row == 0xB) { // CJNE @Ri/Rn,#data,rel
        const uint8_t value = operand();
        // CY gives the unsigned order of the two values, so a program can follow CJNE with JC to
        // test for less than. Neither operand changes.
        SetFlag(cCy, value < b1);
        if (value != b1) target = relative(b2);
    } else if (column >= 5 && row == 0xC) { // XCH A,...
        const uint8_t value = operand();
        setOperand(a);
        setA(value);
    } else if (column >= 6 && column < 8 && row == 0xD) { // XCHD A,@Ri
        const uint8_t value = operand();
        // Only the low nibbles change places: with A = 0x12 and 0x34 in memory, A becomes 0x14 and
        // the memory byte 0x32.
        setOperand(uint8_t((value & 0xF0) | (a & 0x0F)));
        setA(uint8_t((a & 0xF0) | (value & 0x0F)));
    } else if (column >= 8 && row == 0xD) { // DJNZ Rn,rel
        // The decrement comes before the test, so a counter that starts at 0 becomes 255 and the
        // loop runs 256 times.
        const auto value = uint8_t(operand() - 1);
        setOperand(value);
        if (value) target = relative(b1);
    } else if (column >= 5 && row == 0xE) { // MOV A,...
        setA(operand());
    } else if (column >= 5 && row == 0xF) { // MOV ...,A
        setOperand(a);
    } else if ((b0 & 0x1F) == 0x01) { // AJMP
        // The target stays in the 2 KB block of the following instruction: three opcode bits
        // become address bits 8 to 10. Opcode 0xE1 with second byte 0x34 and next = 0x1002 jumps
        // to 0x1734.
        target = uint16_t((next & 0xF800) | (b0 & 0xE0) << 3 | b1);
    } else if ((b0 & 0x1F) == 0x11) { // ACALL
        // The low byte goes first, so the high byte ends on top of the stack, where RET expects
        // it.
        Push(uint8_t(next));
        Push(uint8_t(next >> 8));
        target = uint16_t((next & 0xF800) | (b0 & 0xE0) << 3 | b1);
    } else {
        switch (b0) {
        case 0x00:
            break; // NOP
        case 0x02:
            target = uint16_t(b1 << 8 | b2);
            break;
        case 0x03:
            setA(uint8_t(a >> 1 | a << 7));
            break;
        case 0x04:
            setA(uint8_t(a + 1));
            break;
        case 0x10: // JBC
            if (Bit(b1)) {
                SetBit(b1, false);
                target = relative(b2);
            }
            break;
        case 0x12:
            Push(uint8_t(next));
            Push(uint8_t(next >> 8));
            target = uint16_t(b1 << 8 | b2);
            break;
        case 0x13: {
            // The old carry has to be saved here, because SetFlag overwrites it before it is
            // shifted into bit 7.
            const bool c = carry();
            SetFlag(cCy, a & 1);
            setA(uint8_t(a >> 1 | (c ? 0x80 : 0)));
            break;
        }
        case 0x14:
            setA(uint8_t(a - 1));
            break;
        case 0x20:
            if (Bit(b1)) target = relative(b2);
            break;
        case 0x22:
        case 0x32: { // RET, RETI
            // The high byte is popped in a statement of its own: with both Pop calls in one
            // expression, C++ would not fix which of them runs first.
            const uint8_t high = Pop();
            target = uint16_t(high << 8 | Pop());
            break;
        }
        case 0x23:
            setA(uint8_t(a << 1 | a >> 7));
            break;
        case 0x30:
            if (!Bit(b1)) target = relative(b2);
            break;
        case 0x33: {
            const bool c = carry();
            SetFlag(cCy, a & 0x80);
            setA(uint8_t(a << 1 | (c ? 1 : 0)));
            break;
        }
        case 0x40:
            if (carry()) target = relative(b1);
            break;
        case 0x50:
            if (!carry()) target = relative(b1);
            break;
        case 0x60:
            if (!a) target = relative(b1);
            break;
        case 0x70:
            if (a) target = relative(b1);
            break;
        case 0x42:
            SetDirect(b1, uint8_t(Direct(b1) | a));
            break;
        case 0x43:
            SetDirect(b1, uint8_t(Direct(b1) | b2));
            break;
        case 0x52:
            SetDirect(b1, uint8_t(Direct(b1) & a));
            break;
        case 0x53:
            SetDirect(b1, uint8_t(Direct(b1) & b2));
            break;
        case 0x62:
            SetDirect(b1, uint8_t(Direct(b1) ^ a));
            break;
        case 0x63:
            SetDirect(b1, uint8_t(Direct(b1) ^ b2));
            break;
        case 0x72:
            SetFlag(cCy, carry() || Bit(b1));
            break;
        case 0xA0:
            SetFlag(cCy, carry() || !Bit(b1));
            break;
        case 0x82:
            SetFlag(cCy, carry() && Bit(b1));
            break;
        case 0xB0:
            SetFlag(cCy, carry() && !Bit(b1));
            break;
        case 0x73:
            target = uint16_t(dptr() + a);
            break;
        case 0x74:
            setA(b1);
            break;
        case 0x75:
            SetDirect(b1, b2);
            break;
        case 0x80:
            target = relative(b1);
            break;
        case 0x83:
            setA(Fetch(uint16_t(next + a)));
            break;
        case 0x84: { // DIV AB
            const uint8_t b = Direct(cB);
            SetFlag(cCy, false);
            // Division by zero sets OV and leaves A and B as they were; otherwise A receives the
            // quotient and B the remainder.
            SetFlag(cOv, b == 0);
            if (b) {
                setA(uint8_t(a / b));
                SetDirect(cB, uint8_t(a % b));
            }
            break;
        }
        case 0x85:
            SetDirect(b2, Direct(b1));
            break; // MOV direct,direct: source first
        case 0x90:
            SetDirect(cDph, b1);
            SetDirect(cDpl, b2);
            break;
        case 0x92:
            SetBit(b1, carry());
            break;
        case 0x93:
            setA(Fetch(uint16_t(dptr() + a)));
            break;
        case 0xA2:
            SetFlag(cCy, Bit(b1));
            break;
        case 0xA3: {
            const auto value = uint16_t(dptr() + 1);
            SetDirect(cDpl, uint8_t(value));
            SetDirect(cDph, uint8_t(value >> 8));
            break;
        }
        case 0xA4: { // MUL AB
            const unsigned product = unsigned(a) * Direct(cB);
            SetFlag(cCy, false);
            // OV tells the program that the product does not fit in A alone: 0x50 × 0xA0 = 0x3200
            // leaves 0x00 in A, 0x32 in B and OV set.
            SetFlag(cOv, product > 0xFF);
            setA(uint8_t(product));
            SetDirect(cB, uint8_t(product >> 8));
            break;
        }
        case 0xB2:
            SetBit(b1, !Bit(b1));
            break;
        case 0xB3:
            SetFlag(cCy, !carry());
            break;
        case 0xB4:
        case 0xB5: {
            const uint8_t value = b0 == 0xB4 ? b1 : Direct(b1);
            SetFlag(cCy, a < value);
            if (a != value) target = relative(b2);
            break;
        }
        case 0xC0:
            Push(Direct(b1));
            break;
        case 0xC2:
            SetBit(b1, false);
            break;
        case 0xC3:
            SetFlag(cCy, false);
            break;
        case 0xC4:
            setA(uint8_t(a << 4 | a >> 4));
            break;
        case 0xD0:
            // SP is already lowered when the destination is written, so popping into SP itself
            // leaves the popped value there.
            SetDirect(b1, Pop());
            break;
        case 0xD2:
            SetBit(b1, true);
            break;
        case 0xD3:
            SetFlag(cCy, true);
            break;
        case 0xD4: { // DA A
            // Kept wider than a byte so that a carry out of bit 7 stays visible in the tests that
            // follow.
            unsigned value = a;
            if ((value & 0x0F) > 9 || (Direct(cPsw) & cAc)) value += 6;
            if (value > 0xFF) SetFlag(cCy, true);
            // The mask keeps bit 8, so an overflow from the first correction also triggers the
            // second. After 0x38 + 0x45 = 0x7D the result is 0x83; 0x9A becomes 0xA0, then 0x100,
            // leaving 0x00 with CY set. CY is only ever set here, so one left by the addition
            // survives.
            if (((value >> 4) & 0x1F) > 9 || carry()) value += 0x60;
            if (value > 0xFF) SetFlag(cCy, true);
            setA(uint8_t(value));
            break;
        }
        case 0xD5: {
            const auto value = uint8_t(Direct(b1) - 1);
            SetDirect(b1, value);
            if (value) target = relative(b2);
            break;
        }
        case 0xE0:
            setA(ExternalData(dptr()));
            break;
        case 0xE2:
        case 0xE3:
            // The register supplies just the low address byte, and P2 the page: P2 = 0x12 and R0 =
            // 0x34 address 0x1234.
            setA(ExternalData(uint16_t(Direct(cP2) << 8 | Direct(RegisterAddress(b0 - 0xE2)))));
            break;
        case 0xE4:
            setA(0);
            break;
        case 0xF0:
            SetExternalData(dptr(), a);
            break;
        case 0xF2:
        case 0xF3:
            SetExternalData(uint16_t(Direct(cP2) << 8 | Direct(RegisterAddress(b0 - 0xF2))), a);
            break;
        case 0xF4:
            setA(uint8_t(~a));
            break;
        default:
            break; // 0xA5: no instruction
        }
    }
    // A program always moves on to the target or the next instruction. A substituted instruction
    // moves the program counter only when it jumps, so a debugger can load registers or memory
    // without losing the place where the program stopped.
    if (inProgram)
        FPc = target.value_or(next);
    else if (target)
        FPc = *target;
}

void TSimMRW51::ExecuteSubstituted() {
    // The first instruction byte sits in bits 16 to 23, so shorter instructions are padded on the
    // right: 0x740500 runs MOV A,#5 and ignores the last byte.
    const uint32_t word = Register(0x43);
    Execute(uint8_t(word >> 16), uint8_t(word >> 8), uint8_t(word), false);
}

// The control bit has an effect on the MRW51 only; the other variants fetch from external program
// memory whatever it holds.
bool TSimMRW51::RunsInternal() const {
    return FVariant == MRW51 && (Register(DebugControlAddress) & 0x40) != 0;
}

// MOVC reads through here as well, so tables come from the same memory as the running code.
uint8_t TSimMRW51::Fetch(uint16_t address) const {
    return RunsInternal() ? FInternalProgram[address] : FExternalProgram[address];
}

bool TSimMRW51::ExecuteProgramInstruction() {
    const uint8_t opcode = Fetch(FPc);
    // Tested before anything runs, so the program counter stays on the breakpoint and calling
    // again without moving it returns false again.
    if (opcode == cBreakpoint) return false;
    // Three bytes are fetched whatever the opcode's length, with addresses wrapping past 0xFFFF.
    // This is harmless, since Fetch changes no state and Execute advances by the true length.
    Execute(opcode, Fetch(uint16_t(FPc + 1)), Fetch(uint16_t(FPc + 2)), true);
    return true;
}

// Restores just the program counter, SP, PSW and ROMSIZE. RAM, the other SFRs and all program and
// data memory keep their contents, so a loaded program survives a reset. Clearing the PSW also
// selects register bank 0.
void TSimMRW51::ResetCore() {
    FPc = 0;
    FSfr[0x81 & 0x7F] = 0x07;
    FSfr[cPsw & 0x7F] = 0;
    FSfr[cRomSize & 0x7F] = 0x10;
}

uint32_t TSimMRW51::PortRead(uint32_t mode, uint32_t address) {
    // Only the low 16 bits count, so a transfer running past 0xFFFF continues at 0.
    const auto at = uint16_t(address);
    switch (mode) {
    case 12:
        return FVariant == MRW51 ? FInternalProgram[at] : 0;
    case 4:
        return FExternalProgram[at];
    case 5:
        // External data passes through the fault model here, while program memory is read straight
        // from its array.
        return ExternalData(at);
    default:
        return 0;
    }
}

// Accepts only the write modes; with a read mode, or with mode 10 on a variant other than the
// MRW51, the value is dropped without a sign.
void TSimMRW51::PortWrite(uint32_t mode, uint32_t address, uint32_t value) {
    const auto at = uint16_t(address);
    switch (mode) {
    case 10:
        if (FVariant == MRW51) FInternalProgram[at] = uint8_t(value);
        break;
    case 2:
        FExternalProgram[at] = uint8_t(value);
        break;
    case 3:
        SetExternalData(at, uint8_t(value));
        break;
    default:
        break;
    }
}

// Supplies the live accumulator and program counter. The accumulator goes through Direct, so a
// simulated fault in it shows up here just as it does to the program.
std::optional<uint32_t> TSimMRW51::View(uint8_t address) {
    switch (address) {
    case 0x41:
        return Direct(cAcc);
    case 0x42:
        return FPc;
    default:
        return std::nullopt;
    }
}

} // namespace sim
