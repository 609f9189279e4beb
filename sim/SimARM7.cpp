/*
 * Simulates an ARM7 core behind its JTAG debug port, together with RAM, banked registers and the
 * ARM and Thumb instruction sets. Time passes with scan traffic: a chain capture or a newly loaded
 * instruction other than RESTART lets a running core execute a few instructions. A breakpoint,
 * watchpoint or debug request leads to EnterDebug, after which words scanned into chain 1 pass
 * through a small pipeline and execute at debug speed. Restart drains that pipeline and either
 * performs one system-speed instruction or lets the program continue. FDebug decides which of the
 * two worlds applies, and FDebugPc stands in for the PC while halted.
 */
#include "sim/SimARM7.h"

#include <bit>

#include "sim/SimBoardFpga.h"
#include "sim/SimBoundaryScan.h"

namespace sim {

namespace {

// The simulator has no clock of its own. This is how far a running program advances per scan
// access, so a debugger that polls sees the program move.
constexpr int InstructionsPerAccess = 8;

// Mode numbers (CPSR bits 4..0).
constexpr uint32_t ModeUsr = 0x10, ModeFiq = 0x11, ModeIrq = 0x12, ModeSvc = 0x13, ModeAbt = 0x17,
                   ModeUnd = 0x1B, ModeSys = 0x1F;

// Index into the SVC/ABT/IRQ/UND banks and the SPSR table (FIQ first), -1 for none.
int BankOf(uint32_t mode) {
    switch (mode) {
    case ModeSvc:
        return 0;
    case ModeAbt:
        return 1;
    case ModeIrq:
        return 2;
    case ModeUnd:
        return 3;
    default:
        return -1;
    }
}
// The SPSR table puts FIQ at 0 and the other banks one place higher: SVC 1, ABT 2, IRQ 3, UND 4.
// User and System mode have no SPSR and give -1.
int SpsrOf(uint32_t mode) {
    if (mode == ModeFiq) return 0;
    const int bank = BankOf(mode);
    return bank < 0 ? -1 : bank + 1;
}

// The mask turns a count of 32 into 0, which leaves the value as it is; callers that need the
// carry take it from bit 31 of the result.
uint32_t Ror(uint32_t v, unsigned n) {
    return std::rotr(v, int(n & 31));
}

// The executor's program after power-up (see CounterAddress).
constexpr uint32_t cCounterLoop[] = {
    0xE3A01A01, // MOV R1,#0x1000
    0xE2800001, // ADD R0,R0,#1
    0xE5810000, // STR R0,[R1]
    0xEAFFFFFC, // B 4
};

} // namespace

// ---- Scan chain selection and the chains ----

class TSimARM7::TScanNRegister : public TSimDataRegister {
public:
    explicit TScanNRegister(TSimARM7& core)
        : FCore(core) {}
    int Length() const override { return FCore.ScanNLength(); }
    // The capture value is constant and does not show the chain currently selected. The bit-vector
    // and stream forms have to stay in step, as either may serve a scan.
    TBits Capture() override { return BitsFromWord(0x8, FCore.ScanNLength()); }
    void Update(const TBits& bits) override {
        // The selection takes effect at update and changes ChainLength at once, so the next scan
        // through the chain register may have a different length.
        FCore.FChain = int(WordFromBits(bits) & ((1u << FCore.ScanNLength()) - 1));
    }
    TBitStream CaptureStream() override {
        TBitStream bits;
        bits.PushWord(0x8, FCore.ScanNLength());
        return bits;
    }
    void UpdateStream(const TBitStream& bits) override {
        FCore.FChain = int(bits.Word(0, FCore.ScanNLength()) & ((1u << FCore.ScanNLength()) - 1));
    }

private:
    TSimARM7& FCore;
};

// One register serves whichever chain is selected. It holds no bits itself; capture and update go
// straight to the core, and the bit-vector forms just convert to and from the stream forms.
class TSimARM7::TChainRegister : public TSimDataRegister {
public:
    explicit TChainRegister(TSimARM7& core)
        : FCore(core) {}
    int Length() const override { return FCore.ChainLength(); }
    TBits Capture() override { return FCore.CaptureChain().ToBits(); }
    void Update(const TBits& bits) override { FCore.UpdateChain(TBitStream(bits)); }
    TBitStream CaptureStream() override { return FCore.CaptureChain(); }
    void UpdateStream(const TBitStream& bits) override { FCore.UpdateChain(bits); }

private:
    TSimARM7& FCore;
};

TSimARM7::TSimARM7(std::string name, uint32_t idcode, bool bigEndian, TFault fault)
    : TSimDevice(std::move(name), 4, idcode, 0x1, InstructionIdcode)
    , FBigEndian(bigEndian)
    , FFault(fault)
    , FRam(RamSize, 0) {
    AddRegister(InstructionScanN, std::make_unique<TScanNRegister>(*this));
    // INTEST and EXTEST share this one register, so both instructions reach the same selected
    // chain.
    TSimDataRegister& chains = AddRegister(InstructionIntest, std::make_unique<TChainRegister>(*this));
    BindInstruction(InstructionExtest, chains);
    // SAMPLE captures the debug pins as the board's BSDL file for the processor lays them out:
    // out of reset, no debug request or breakpoint, DBGACK while the core is in debug state.
    auto pins = std::make_unique<TSimBoundaryRegister>(BoundaryCellsFromBSDL(BoardArm7BSDL()));
    pins->SetPin(QStringLiteral("NRESET"), true);
    // DBGACK is a function rather than a fixed level, so that it follows FDebug as it changes. It
    // captures this, which ties the register to this very object.
    pins->SetPinSource(QStringLiteral("DBGACK"), [this] { return FDebug; });
    AddRegister(InstructionSample, std::move(pins));
    FCp15Control = bigEndian ? 0x80u : 0u;
    // PokeWord stores in the core's own byte order, so the same program words read back correctly
    // on little-endian and big-endian cores.
    for (size_t i = 0; i < std::size(cCounterLoop); ++i)
        PokeWord(uint32_t(i * 4), cCounterLoop[i]);
    // 0xD3 is 0x80 for IRQ disabled, 0x40 for FIQ disabled and 0x13 for the mode; bit 5, the Thumb
    // bit, is clear.
    FCpsr = 0xD3; // SVC, interrupts off, ARM state
}

// These lengths must match what CaptureChain pushes and UpdateChain picks apart: 1 + 32 for chain
// 1, 32 + 5 + 1 for chain 2 and 32 + 4 + 1 for chain 15. Other chain numbers act as a single bit.
int TSimARM7::ChainLength() const {
    switch (FChain) {
    case 1:
        return 33;
    case 2:
        return 38;
    case 15:
        return 37;
    default:
        return 1;
    }
}

TBitStream TSimARM7::CaptureChain() {
    // Running comes first, so the captured values show the state after this slice of program. In
    // debug state Run does nothing and the bus value of the last store stays available.
    Run(InstructionsPerAccess);
    TBitStream bits;
    switch (FChain) {
    case 1: {
        // The breakpoint cell, then the data bus most significant bit first.
        const uint32_t bus = FFault == TFault::StuckDataBus ? 0 : FBus;
        bits.Push(false);
        bits.PushWord(ReverseBits32(bus), 32);
        break;
    }
    case 2:
        // A read takes two scans: an update with the write bit clear selects the address, and the
        // next capture brings the value. Chain 15 works the same way.
        bits.PushWord(ReadIce(FIceReadAddress), 32);
        bits.PushWord(uint32_t(FIceReadAddress), 5);
        bits.Push(false);
        break;
    case 15: {
        const uint32_t value = FCp15ReadAddress == 1   ? FCp15Control
                               : FCp15ReadAddress == 0 ? 0x41007700u
                                                       : 0u;
        bits.PushWord(value, 32);
        bits.PushWord(uint32_t(FCp15ReadAddress), 4);
        bits.Push(false);
        break;
    }
    default:
        bits.Push(false);
        break;
    }
    return bits;
}

void TSimARM7::UpdateChain(const TBitStream& bits) {
    switch (FChain) {
    case 1:
        // With the data bus stuck, words shifted in are lost as well, so neither instructions nor
        // load data reach the core through chain 1.
        if (FFault == TFault::StuckDataBus) return;
        Chain1Update(ReverseBits32(uint32_t(bits.Word(1, 32))), bits.Get(0));
        break;
    case 2: {
        const uint32_t value = uint32_t(bits.Word(0, 32));
        const int address = int(bits.Word(32, 5));
        // Bit 37 follows the 32 data bits and 5 address bits and marks a write. A write leaves
        // FIceReadAddress alone, so the register selected earlier is still the one captured next.
        if (bits.Get(37))
            WriteIce(address, value);
        else
            FIceReadAddress = address;
        break;
    }
    case 15: {
        const uint32_t value = uint32_t(bits.Word(0, 32));
        const int address = int(bits.Word(32, 4));
        if (bits.Get(36)) {
            // Register 1 is the only one that can be written; writes to other addresses are
            // dropped.
            if (address == 1) FCp15Control = value;
        } else {
            FCp15ReadAddress = address;
        }
        break;
    }
    default:
        break;
    }
}

void TSimARM7::InstructionLoaded() {
    if (Instruction() == InstructionRestart)
        Restart();
    else
        Run(InstructionsPerAccess);
}

// ---- EmbeddedICE ----

uint32_t TSimARM7::ReadIce(int index) const {
    // Status is built on each read and not stored. A core halted in ARM state with control
    // register 0 at zero reads 0x1 + 0x8 + 0x4 = 0xD; in Thumb state 0x10 is added, giving 0x1D.
    if (index == 1) {
        uint32_t status = 0;
        if (FDebug) status |= 0x1 | 0x8;
        if (FIce[0] & 0x1) status |= 0x2;
        if (!(FIce[0] & 0x4)) status |= 0x4;
        if (ThumbState()) status |= 0x10;
        return status;
    }
    return FIce[size_t(index & 31)];
}

void TSimARM7::WriteIce(int index, uint32_t value) {
    index &= 31;
    if (index == 1) return; // read only
    FIce[size_t(index)] = value;
    // A debug request stops a running core before its next instruction.
    if (index == 0 && (value & 0x1) && !FDebug) EnterDebug(FPc);
}

// Tries two independent units whose registers start at 8 and 16: address value and mask, data
// value and mask, control value and mask. A set mask bit means "do not compare", and one matching
// unit is enough.
bool TSimARM7::WatchpointMatch(uint32_t address, uint32_t data, bool fetch, bool write, int size) const {
    // Control bits as the bus shows them: nRW 0, MAS 1..2, nOPC 3, nTRANS 4.
    const uint32_t mas = size == 4 ? 2 : size == 2 ? 1 : 0;
    // A word-sized ARM fetch gives 2 << 1 plus 0x10, so 0x14. A byte store gives 1 + 0x8 + 0x10,
    // so 0x19.
    const uint32_t control = (write ? 1u : 0u) | (mas << 1) | (fetch ? 0u : 0x8u) | 0x10u;
    for (int base : {8, 16}) {
        const uint32_t cv = FIce[size_t(base + 4)];
        // Bit 8 of the control value enables the unit. The comparison further down is limited to
        // the low eight bits, so this bit does not take part in the match.
        if (!(cv & 0x100)) continue;
        const uint32_t am = FIce[size_t(base + 1)], av = FIce[size_t(base)];
        const uint32_t dm = FIce[size_t(base + 3)], dv = FIce[size_t(base + 2)];
        const uint32_t cm = FIce[size_t(base + 5)];
        if (((address ^ av) & ~am) != 0) continue;
        if (((data ^ dv) & ~dm) != 0) continue;
        if (((control ^ cv) & ~cm & 0xFF) != 0) continue;
        return true;
    }
    return false;
}

// ---- Memory ----

uint8_t TSimARM7::Peek(uint32_t address) const {
    // Addresses beyond the RAM read as zero here, and Poke ignores them. Whether an access aborts
    // is decided earlier, by Mapped in BusRead and BusWrite.
    return address < RamSize ? FRam[address] : 0;
}

void TSimARM7::Poke(uint32_t address, uint8_t value) {
    if (address < RamSize) FRam[address] = value;
}

// Gathers bytes in the core's order: 12 34 56 78 in memory gives 0x12345678 on a big-endian core
// and 0x78563412 on a little-endian one.
uint32_t TSimARM7::Fetch(uint32_t address, int size) const {
    uint32_t value = 0;
    for (int i = 0; i < size; ++i) {
        const uint32_t byte = Peek(address + uint32_t(i));
        value |= FBigEndian ? byte << (8 * (size - 1 - i)) : byte << (8 * i);
    }
    return value;
}

uint32_t TSimARM7::PeekWord(uint32_t address) const {
    return Fetch(address & ~3u, 4);
}

void TSimARM7::PokeWord(uint32_t address, uint32_t value) {
    address &= ~3u;
    for (int i = 0; i < 4; ++i)
        Poke(address + uint32_t(i), uint8_t(FBigEndian ? value >> (8 * (3 - i)) : value >> (8 * i)));
}

void TSimARM7::PokeHalf(uint32_t address, uint16_t value) {
    address &= ~1u;
    Poke(address, uint8_t(FBigEndian ? value >> 8 : value));
    Poke(address + 1, uint8_t(FBigEndian ? value : value >> 8));
}

// At debug speed memory is not touched: the register number is parked in FPendingLoad and
// Chain1Update fills it later. The 0 returned then, or after an abort, is a filler that callers
// must not write to the register.
uint32_t TSimARM7::Load(uint32_t address, int size, TExec exec, TOutcome& outcome, int reg) {
    outcome.Memory = true;
    if (exec == TExec::DebugSpeed) {
        // The value is the next word clocked in.
        FPendingLoad = reg;
        return 0;
    }
    // The address is rounded down to the access size. An unaligned word load is therefore rotated
    // by the caller, not here.
    address &= ~uint32_t(size - 1);
    uint32_t value = 0;
    if (!BusRead(address, size, false, value)) {
        outcome.Aborted = true;
        return 0;
    }
    if (WatchpointMatch(address, value, false, false, size)) outcome.DataMatch = true;
    return value;
}

void TSimARM7::Store(uint32_t address, uint32_t value, int size, TExec exec, TOutcome& outcome) {
    outcome.Memory = true;
    if (exec == TExec::DebugSpeed) {
        // At debug speed the value goes to the simulated data bus, from where the next capture of
        // chain 1 brings it to the debugger.
        FBus = value;
        return;
    }
    address &= ~uint32_t(size - 1);
    if (!BusWrite(address, value, size)) {
        outcome.Aborted = true;
        return;
    }
    // The comparison follows the completed write, so a watchpoint reports the access after memory
    // has changed; Run enters debug state once the instruction is done.
    if (WatchpointMatch(address, value, false, true, size)) outcome.DataMatch = true;
}

bool TSimARM7::BusRead(uint32_t address, int size, bool fetch, uint32_t& value) {
    (void)fetch;
    if (!Mapped(address, size)) return false;
    value = Fetch(address, size);
    return true;
}

bool TSimARM7::BusWrite(uint32_t address, uint32_t value, int size) {
    // The whole range is checked before the first byte is stored, so a refused write leaves memory
    // as it was.
    if (!Mapped(address, size)) return false;
    for (int i = 0; i < size; ++i)
        Poke(address + uint32_t(i), uint8_t(FBigEndian ? value >> (8 * (size - 1 - i)) : value >> (8 * i)));
    return true;
}

// ---- Registers ----

uint32_t& TSimARM7::R(int n) {
    const uint32_t mode = FCpsr & 0x1F;
    if (mode == ModeFiq && n >= 8 && n <= 14) return FFiq[size_t(n - 8)];
    const int bank = BankOf(mode);
    if (bank >= 0 && (n == 13 || n == 14)) return FBank[size_t(bank)][size_t(n - 13)];
    if (n == 15) return FPc;
    return FUsr[size_t(n)];
}

uint32_t TSimARM7::Reg(int n) const {
    return const_cast<TSimARM7*>(this)->R(n & 15);
}

void TSimARM7::SetReg(int n, uint32_t value) {
    R(n & 15) = value;
}

// Looks into the bank of a given mode without switching to it, so the CPSR and the running program
// stay undisturbed.
uint32_t TSimARM7::BankedReg(uint32_t mode, int n) const {
    if (mode == ModeFiq && n >= 8 && n <= 14) return FFiq[size_t(n - 8)];
    const int bank = BankOf(mode);
    if (bank >= 0 && (n == 13 || n == 14)) return FBank[size_t(bank)][size_t(n - 13)];
    return FUsr[size_t(n & 15)];
}

// Null in User and System mode, so callers test it before use.
uint32_t* TSimARM7::Spsr() {
    const int index = SpsrOf(FCpsr & 0x1F);
    return index < 0 ? nullptr : &FSpsr[size_t(index)];
}

void TSimARM7::SetCpsr(uint32_t value) {
    // Mode bits that name no mode leave the mode as it was.
    const uint32_t mode = value & 0x1F;
    const bool valid = mode == ModeUsr || mode == ModeFiq || mode == ModeIrq || mode == ModeSvc ||
                       mode == ModeAbt || mode == ModeUnd || mode == ModeSys;
    FCpsr = valid ? value : (value & ~0x1Fu) | (FCpsr & 0x1F);
}

void TSimARM7::SetProgramCounter(uint32_t address, bool thumb) {
    // The address is aligned for the chosen state, then the state bit is set to match; the two
    // must agree, because Run takes its instruction size from that bit.
    FPc = address & (thumb ? ~1u : ~3u);
    FCpsr = thumb ? FCpsr | 0x20 : FCpsr & ~0x20u;
}

// The condition field as the architecture tabulates it: for each of the 16 codes, the
// combinations of the N, Z, C and V flags under which the instruction executes, as a
// 16-bit set indexed by NZCV (N the most significant). Kept apart from the debug driver's
// own condition check, so that a fault in either shows up against the other.
namespace {
constexpr uint16_t cConditionPassSets[16] = {
    0xF0F0, // EQ: Z set
    0x0F0F, // NE: Z clear
    0xCCCC, // CS/HS: C set
    0x3333, // CC/LO: C clear
    0xFF00, // MI: N set
    0x00FF, // PL: N clear
    0xAAAA, // VS: V set
    0x5555, // VC: V clear
    0x0C0C, // HI: C set and Z clear
    0xF3F3, // LS: C clear or Z set
    0xAA55, // GE: N equals V
    0x55AA, // LT: N differs from V
    0x0A05, // GT: Z clear and N equals V
    0xF5FA, // LE: Z set or N differs from V
    0xFFFF, // AL: always
    0x0000, // NV: never on this core
};
} // namespace

bool TSimARM7::ConditionPasses(uint32_t cond, uint32_t cpsr) {
    // The top four CPSR bits form the index. With Z and C set the index is 6: bit 6 of 0xF0F0 is
    // 1, so EQ executes, while bit 6 of 0x0C0C is 0, so HI does not.
    return (cConditionPassSets[cond & 0xF] >> (cpsr >> 28)) & 1;
}

bool TSimARM7::Condition(uint32_t cond) const {
    return ConditionPasses(cond, FCpsr);
}

void TSimARM7::SetNZ(uint32_t result) {
    // Bits 29 and 28, carry and overflow, are kept. Logical operations and multiplies depend on
    // that.
    FCpsr = (FCpsr & 0x3FFFFFFF) | (result & 0x80000000) | (result == 0 ? 0x40000000 : 0);
}

// Subtraction also comes through here, as a + ~b + 1, and carry then means "no borrow". 5 - 3
// becomes 5 + 0xFFFFFFFC + 1, which passes bit 32: the result is 2 with carry set. 3 - 5 gives
// 0xFFFFFFFE with carry clear.
uint32_t TSimARM7::AddFlags(uint32_t a, uint32_t b, bool carryIn, bool setFlags) {
    const uint64_t wide = uint64_t(a) + uint64_t(b) + (carryIn ? 1 : 0);
    const uint32_t result = uint32_t(wide);
    if (setFlags) {
        SetNZ(result);
        const bool carry = (wide >> 32) != 0;
        // Overflow means that both inputs have the same sign and the result has the other:
        // 0x7FFFFFFF + 1 gives 0x80000000 and sets V.
        const bool overflow = ((~(a ^ b) & (a ^ result)) >> 31) != 0;
        FCpsr = (FCpsr & ~0x30000000u) | (carry ? 0x20000000u : 0) | (overflow ? 0x10000000u : 0);
    }
    return result;
}

uint32_t TSimARM7::Operand2(uint32_t instr, bool& carry) {
    // Starts with the current C flag, which is what a logical instruction must keep when nothing
    // is shifted.
    carry = (FCpsr >> 29) & 1;
    if (instr & 0x02000000) {
        // The 4-bit field counts in steps of two. In 0xE3A01A01 it is 0xA, so the constant 1 is
        // rotated right by 20 and becomes 0x1000.
        const unsigned rotate = ((instr >> 8) & 0xF) * 2;
        const uint32_t value = Ror(instr & 0xFF, rotate);
        if (rotate) carry = value >> 31;
        return value;
    }
    // Register operand shifted by an immediate; register-specified shifts use the low byte.
    const uint32_t rm = instr & 0xF;
    uint32_t value = R(int(rm));
    const unsigned type = (instr >> 5) & 3;
    unsigned amount = (instr & 0x10) ? R(int((instr >> 8) & 0xF)) & 0xFF : (instr >> 7) & 0x1F;
    // For LSR and ASR an immediate amount encoded as 0 stands for 32. An amount of zero taken from
    // a register really shifts nothing and leaves the carry alone.
    if (amount == 0 && !(instr & 0x10) && type != 0) amount = 32;
    if (amount == 0) return value;
    switch (type) {
    case 0:
        // The carry is the last bit shifted out. The limit tests keep the C++ shift counts below
        // 32, where they are defined; an LSL by 32 gives 0 with bit 0 as carry, and beyond 32 the
        // carry is clear too.
        carry = amount <= 32 && ((value >> (32 - amount)) & 1);
        return amount >= 32 ? 0 : value << amount;
    case 1:
        carry = amount <= 32 && ((value >> (amount - 1)) & 1);
        return amount >= 32 ? 0 : value >> amount;
    case 2:
        if (amount >= 32) {
            carry = value >> 31;
            return (value >> 31) ? 0xFFFFFFFFu : 0;
        }
        carry = (value >> (amount - 1)) & 1;
        return uint32_t(int32_t(value) >> amount);
    default:
        value = Ror(value, amount);
        carry = value >> 31;
        return value;
    }
}

// ---- ARM instructions ----

TSimARM7::TOutcome TSimARM7::ExecuteArm(uint32_t instr, uint32_t pc, TExec exec) {
    TOutcome out;
    // A failed condition returns an empty outcome, so the caller simply steps to the next
    // instruction.
    if (!Condition(instr >> 28)) return out;
    // Reads of R15 see the PC operand.
    const uint32_t savedPc = FPc;
    // FPc is borrowed so that R(15) yields the operand value. Each exit below has to call finish
    // to put it back, and a new PC is therefore handed over through out.Target, since a write to
    // R(15) would be undone.
    FPc = pc;
    auto finish = [&] { FPc = savedPc; };

    // The order of the tests matters. This encoding also fits the MSR pattern below, and BX,
    // multiplies, MRS, MSR and halfword transfers all lie in the data processing space, so they
    // must be sorted out before that general case.
    if ((instr & 0x0FFFFFF0) == 0x012FFF10) { // BX
        const uint32_t target = R(int(instr & 0xF));
        finish();
        FCpsr = (target & 1) ? FCpsr | 0x20 : FCpsr & ~0x20u;
        out.PcWritten = true;
        out.Target = target & ((target & 1) ? ~1u : ~3u);
        return out;
    }
    if ((instr & 0x0E000000) == 0x0A000000) { // B, BL
        // Shifting left by 8 and back by 6 extends the sign of the 24-bit field and multiplies it
        // by 4. For 0xEAFFFFFC at address 12 the offset is -16 and pc is 20, so the branch goes to
        // 4.
        int32_t offset = int32_t(instr << 8) >> 6;
        // pc is the instruction's address plus 8, so the link register gets the address of the
        // next instruction.
        if (instr & 0x01000000) R(14) = pc - 4;
        finish();
        out.PcWritten = true;
        out.Target = pc + uint32_t(offset);
        return out;
    }
    if ((instr & 0x0FC000F0) == 0x00000090 || (instr & 0x0F8000F0) == 0x00800090) { // multiplies
        const bool longForm = instr & 0x00800000;
        // Both factors are read before a destination is written, so a destination may be the same
        // register as a source.
        const uint32_t rm = R(int(instr & 0xF)), rs = R(int((instr >> 8) & 0xF));
        if (!longForm) {
            uint32_t result = rm * rs;
            if (instr & 0x00200000) result += R(int((instr >> 12) & 0xF));
            R(int((instr >> 16) & 0xF)) = result;
            if (instr & 0x00100000) SetNZ(result);
        } else {
            // UMULL, UMLAL, SMULL, SMLAL: RdHi:RdLo := Rm * Rs (+ RdHi:RdLo).
            const int lo = int((instr >> 12) & 0xF), hi = int((instr >> 16) & 0xF);
            uint64_t result = (instr & 0x00400000) ? uint64_t(int64_t(int32_t(rm)) * int64_t(int32_t(rs)))
                                                   : uint64_t(rm) * uint64_t(rs);
            if (instr & 0x00200000) result += uint64_t(R(hi)) << 32 | R(lo);
            R(lo) = uint32_t(result);
            R(hi) = uint32_t(result >> 32);
            if (instr & 0x00100000)
                FCpsr = (FCpsr & 0x3FFFFFFF) | (uint32_t(result >> 32) & 0x80000000) |
                        (result == 0 ? 0x40000000 : 0);
        }
        // Counts the words behind a multiply that ExecuteDebugWord has to drop, for its extra
        // cycles. The normal run does not use it.
        out.Swallow = (instr & 0x00200000) || longForm ? 2 : 1;
        finish();
        return out;
    }
    if ((instr & 0x0FBF0FFF) == 0x010F0000) { // MRS
        const uint32_t* spsr = Spsr();
        R(int((instr >> 12) & 0xF)) = (instr & 0x00400000) ? (spsr ? *spsr : 0) : FCpsr;
        finish();
        return out;
    }
    if ((instr & 0x0DB0F000) == 0x0120F000) { // MSR
        bool carry = false;
        const uint32_t value = (instr & 0x02000000) ? Operand2(instr, carry) : R(int(instr & 0xF));
        uint32_t mask = 0;
        // Each of bits 16 to 19 opens one byte of the status register. With bits 16 and 19 set the
        // mask is 0xFF0000FF: mode and control bits plus the flags, nothing between.
        for (int f = 0; f < 4; ++f)
            if (instr & (1u << (16 + f))) mask |= 0xFFu << (8 * f);
        if (instr & 0x00400000) {
            if (uint32_t* spsr = Spsr()) *spsr = (*spsr & ~mask) | (value & mask);
        } else {
            mask &= ~0x20u; // the state bit of the CPSR changes only through BX
            SetCpsr((FCpsr & ~mask) | (value & mask));
        }
        finish();
        return out;
    }
    if ((instr & 0x0E000090) == 0x00000090 && (instr & 0x60)) { // halfword and signed transfers
        const bool pre = instr & 0x01000000, up = instr & 0x00800000, wb = instr & 0x00200000;
        const bool load = instr & 0x00100000;
        const int rn = int((instr >> 16) & 0xF), rd = int((instr >> 12) & 0xF);
        const uint32_t offset =
            (instr & 0x00400000) ? ((instr >> 4) & 0xF0) | (instr & 0xF) : R(int(instr & 0xF));
        const uint32_t base = R(rn);
        const uint32_t address = pre ? (up ? base + offset : base - offset) : base;
        const unsigned sh = (instr >> 5) & 3;
        if (load) {
            const int size = sh == 2 ? 1 : 2;
            uint32_t value = Load(address, size, exec, out, rd);
            if (sh == 2) value = uint32_t(int32_t(int8_t(value)));
            if (sh == 3) value = uint32_t(int32_t(int16_t(value)));
            if (exec != TExec::DebugSpeed && !out.Aborted) R(rd) = value;
        } else {
            Store(address, R(rd) & 0xFFFF, 2, exec, out);
        }
        if (!out.Aborted && (wb || !pre) && exec != TExec::DebugSpeed)
            R(rn) = up ? base + offset : base - offset;
        finish();
        return out;
    }
    if ((instr & 0x0C000000) == 0x00000000) { // data processing
        const unsigned op = (instr >> 21) & 0xF;
        const bool s = instr & 0x00100000;
        const int rd = int((instr >> 12) & 0xF);
        const uint32_t a = R(int((instr >> 16) & 0xF));
        bool shiftCarry = false;
        const uint32_t b = Operand2(instr, shiftCarry);
        // Read separately from shiftCarry: add and subtract with carry need the C flag as it stood
        // before, while logical instructions store the carry of the shifter.
        const bool c = (FCpsr >> 29) & 1;
        uint32_t result = 0;
        bool logical = false, write = true;
        switch (op) {
        case 0x0:
            result = a & b;
            logical = true;
            break;
        case 0x1:
            result = a ^ b;
            logical = true;
            break;
        case 0x2:
            result = AddFlags(a, ~b, true, s);
            break;
        case 0x3:
            result = AddFlags(b, ~a, true, s);
            break;
        case 0x4:
            result = AddFlags(a, b, false, s);
            break;
        case 0x5:
            result = AddFlags(a, b, c, s);
            break;
        case 0x6:
            result = AddFlags(a, ~b, c, s);
            break;
        case 0x7:
            result = AddFlags(b, ~a, c, s);
            break;
        case 0x8:
            result = a & b;
            logical = true;
            write = false;
            break;
        case 0x9:
            result = a ^ b;
            logical = true;
            write = false;
            break;
        case 0xA:
            // The compares ask for flags directly and drop the result; S does not need to be
            // consulted for them.
            result = AddFlags(a, ~b, true, true);
            write = false;
            break;
        case 0xB:
            result = AddFlags(a, b, false, true);
            write = false;
            break;
        case 0xC:
            result = a | b;
            logical = true;
            break;
        case 0xD:
            result = b;
            logical = true;
            break;
        case 0xE:
            result = a & ~b;
            logical = true;
            break;
        default:
            result = ~b;
            logical = true;
            break;
        }
        if (s && logical) {
            SetNZ(result);
            FCpsr = (FCpsr & ~0x20000000u) | (shiftCarry ? 0x20000000u : 0);
        }
        finish();
        if (write && rd == 15) {
            // Writing the PC with S set is the return from an exception. The saved status goes
            // back first, because the alignment of the target depends on the state just restored.
            // After a data abort R14 holds the address plus 8, so SUBS PC,LR,#8 runs the aborted
            // instruction again.
            if (s)
                if (const uint32_t* spsr = Spsr()) SetCpsr(*spsr);
            out.PcWritten = true;
            out.Target = result & (ThumbState() ? ~1u : ~3u);
        } else if (write) {
            R(rd) = result;
        }
        return out;
    }
    if ((instr & 0x0C000000) == 0x04000000) { // LDR, STR, LDRB, STRB
        const bool pre = instr & 0x01000000, up = instr & 0x00800000, byte = instr & 0x00400000;
        const bool wb = instr & 0x00200000, load = instr & 0x00100000;
        const int rn = int((instr >> 16) & 0xF), rd = int((instr >> 12) & 0xF);
        bool carry = false;
        // Here bit 25 means a register offset, the reverse of data processing. Clearing it sends
        // Operand2 down its register path, and clearing bit 4 makes the shift amount an immediate.
        const uint32_t offset = (instr & 0x02000000) ? Operand2(instr & ~0x02000010u, carry) : instr & 0xFFF;
        const uint32_t base = R(rn);
        const uint32_t address = pre ? (up ? base + offset : base - offset) : base;
        const int size = byte ? 1 : 4;
        uint32_t value = 0;
        if (load) {
            value = Load(address, size, exec, out, rd);
            // Load read the aligned word, so it is rotated to bring the addressed byte to the
            // bottom. With 0x44332211 at 0x1000 a little-endian load from 0x1001 gives 0x11443322.
            if (!byte) value = Ror(value, (address & 3) * 8);
        } else {
            Store(address, byte ? R(rd) & 0xFF : R(rd), size, exec, out);
        }
        // After an abort neither base nor destination changes, so the handler can repeat the
        // instruction with the same address.
        if (!out.Aborted && exec != TExec::DebugSpeed) {
            if ((wb || !pre) && rn != rd) R(rn) = up ? base + offset : base - offset;
            if (load && rd != 15) R(rd) = value;
        }
        finish();
        if (load && rd == 15 && exec != TExec::DebugSpeed && !out.Aborted) {
            out.PcWritten = true;
            out.Target = value & ~3u;
        }
        return out;
    }
    if ((instr & 0x0E000000) == 0x08000000 && exec != TExec::DebugSpeed) { // LDM, STM
        const bool pre = instr & 0x01000000, up = instr & 0x00800000, wb = instr & 0x00200000;
        const bool load = instr & 0x00100000;
        const int rn = int((instr >> 16) & 0xF);
        const uint32_t list = instr & 0xFFFF;
        const uint32_t count = uint32_t(std::popcount(list));
        const uint32_t base = R(rn);
        // The lowest register goes to the lowest address in all four modes, so the walk goes
        // upwards from the bottom of the block. STMDB with three registers and base 0x2000 starts
        // at 0x1FF4 and writes back 0x1FF4. Increment-before and decrement-after start one word
        // higher.
        uint32_t address = up ? base : base - 4 * count;
        if (pre == up) address += 4;
        for (int r = 0; r < 16 && !out.Aborted; ++r) {
            if (!(list & (1u << r))) continue;
            if (load) {
                const uint32_t value = Load(address, 4, exec, out, r);
                if (out.Aborted) break;
                if (r == 15) {
                    out.PcWritten = true;
                    out.Target = value & ~3u;
                } else {
                    R(r) = value;
                }
            } else {
                Store(address, r == 15 ? pc + 4 : R(r), 4, exec, out);
            }
            address += 4;
        }
        // Write-back waits until the whole list has gone through. An abort in the middle leaves
        // the base as it was, although registers loaded before it keep their new values.
        if (!out.Aborted && wb) R(rn) = up ? base + 4 * count : base - 4 * count;
        finish();
        return out;
    }
    finish(); // coprocessor, SWI and the rest: no effect here
    return out;
}

// ---- Thumb instructions ----

TSimARM7::TOutcome TSimARM7::ExecuteThumb(uint32_t instr, uint32_t pc, TExec exec) {
    TOutcome out;
    const uint32_t savedPc = FPc;
    // FPc is lent out as the PC operand, as in ExecuteArm; here the branches fall through to the
    // common finish at the end.
    FPc = pc;
    auto finish = [&] { FPc = savedPc; };
    instr &= 0xFFFF;
    const int rd = int(instr & 7), rs = int((instr >> 3) & 7);

    // Has to come before the shift test, whose wider mask fits this encoding as well.
    if ((instr & 0xF800) == 0x1800) { // ADD/SUB register or 3-bit immediate
        const uint32_t b = (instr & 0x400) ? (instr >> 6) & 7 : R(int((instr >> 6) & 7));
        const uint32_t a = R(rs);
        R(rd) = (instr & 0x200) ? AddFlags(a, ~b, true, true) : AddFlags(a, b, false, true);
    } else if ((instr & 0xE000) == 0x0000) { // shifts by immediate
        const unsigned amount = (instr >> 6) & 0x1F, type = (instr >> 11) & 3;
        uint32_t value = R(rs);
        // LSR and ASR with an encoded amount of 0 stand for 32. For LSR that gives 0; for ASR a
        // shift by 31 already fills the word with the sign bit, and it avoids an undefined C++
        // shift by 32.
        if (type == 0)
            value <<= amount;
        else if (type == 1)
            value = amount ? value >> amount : 0;
        else
            value = uint32_t(int32_t(value) >> (amount ? amount : 31));
        R(rd) = value;
        SetNZ(value);
    } else if ((instr & 0xE000) == 0x2000) { // MOV, CMP, ADD, SUB with 8-bit immediate
        const int r = int((instr >> 8) & 7);
        const uint32_t imm = instr & 0xFF;
        switch ((instr >> 11) & 3) {
        case 0:
            R(r) = imm;
            SetNZ(imm);
            break;
        case 1:
            AddFlags(R(r), ~imm, true, true);
            break;
        case 2:
            R(r) = AddFlags(R(r), imm, false, true);
            break;
        default:
            R(r) = AddFlags(R(r), ~imm, true, true);
            break;
        }
    } else if ((instr & 0xFC00) == 0x4000) { // ALU operations
        const unsigned op = (instr >> 6) & 0xF;
        const uint32_t a = R(rd), b = R(rs);
        uint32_t result = 0;
        bool write = true;
        switch (op) {
        case 0x0:
            result = a & b;
            SetNZ(result);
            break;
        case 0x1:
            result = a ^ b;
            SetNZ(result);
            break;
        case 0x2:
            result = b >= 32 ? 0 : a << b;
            SetNZ(result);
            break;
        case 0x3:
            result = b >= 32 ? 0 : a >> b;
            SetNZ(result);
            break;
        case 0x8:
            SetNZ(a & b);
            write = false;
            break;
        case 0xA:
            AddFlags(a, ~b, true, true);
            write = false;
            break;
        case 0xC:
            result = a | b;
            SetNZ(result);
            break;
        case 0xD:
            result = a * b;
            SetNZ(result);
            out.Swallow = 1;
            break;
        case 0xE:
            result = a & ~b;
            SetNZ(result);
            break;
        case 0xF:
            result = ~b;
            SetNZ(result);
            break;
        default:
            result = a;
            break;
        }
        if (write) R(rd) = result;
    } else if ((instr & 0xFC00) == 0x4400) { // hi-register operations and BX
        // Bits 7 and 6 extend the two 3-bit register numbers to the range 0 to 15.
        const int h1 = int((instr >> 4) & 8), h2 = int((instr >> 3) & 8);
        const int d = rd | h1, m = int((instr >> 3) & 7) | h2;
        const uint32_t value = R(m);
        switch ((instr >> 8) & 3) {
        case 0:
            if (d == 15) {
                out.PcWritten = true;
                out.Target = (R(15) + value) & ~1u;
            } else {
                R(d) = R(d) + value;
            }
            break;
        case 1:
            AddFlags(R(d), ~value, true, true);
            break;
        case 2:
            if (d == 15) {
                out.PcWritten = true;
                out.Target = value & ~1u;
            } else {
                R(d) = value;
            }
            break;
        default:
            out.PcWritten = true;
            // Bit 0 of the target chooses the state. BX PC at 0x100 reads 0x104, whose bit 0 is
            // clear, so the core continues in ARM state at 0x104.
            FCpsr = (value & 1) ? FCpsr | 0x20 : FCpsr & ~0x20u;
            out.Target = value & ((value & 1) ? ~1u : ~3u);
            break;
        }
    } else if ((instr & 0xF800) == 0x4800) { // LDR Rd,[PC,#imm]
        const int r = int((instr >> 8) & 7);
        // The PC operand is rounded down to a word first: at address 0x102 it is 0x106, and the
        // offset counts from 0x104.
        const uint32_t value = Load(((pc & ~3u) + (instr & 0xFF) * 4), 4, exec, out, r);
        if (exec != TExec::DebugSpeed && !out.Aborted) R(r) = value;
    } else if ((instr & 0xE000) == 0x6000 || (instr & 0xF000) == 0x8000 || (instr & 0xF000) == 0x5000) {
        // Loads and stores: immediate offset (word, byte, halfword) and register offset.
        int size = 4;
        bool load = false;
        uint32_t address = 0;
        if ((instr & 0xF000) == 0x5000) {
            // STR, STRH, STRB, LDRSB, LDR, LDRH, LDRB, LDRSH with a register offset.
            address = R(rs) + R(int((instr >> 6) & 7));
            static constexpr int cSizes[8] = {4, 2, 1, 1, 4, 2, 1, 2};
            const unsigned op = (instr >> 9) & 7;
            size = cSizes[op];
            load = op >= 3;
        } else if ((instr & 0xF000) == 0x8000) {
            size = 2;
            load = instr & 0x800;
            address = R(rs) + ((instr >> 6) & 0x1F) * 2;
        } else {
            size = (instr & 0x1000) ? 1 : 4;
            load = instr & 0x800;
            // The offset field counts in units of the access size: 5 means 20 bytes for a word and
            // 5 for a byte.
            address = R(rs) + ((instr >> 6) & 0x1F) * uint32_t(size);
        }
        if (load) {
            const uint32_t value = Load(address, size, exec, out, rd);
            if (exec != TExec::DebugSpeed && !out.Aborted) R(rd) = value;
        } else {
            const uint32_t mask = size == 4 ? 0xFFFFFFFFu : size == 2 ? 0xFFFFu : 0xFFu;
            Store(address, R(rd) & mask, size, exec, out);
        }
    } else if ((instr & 0xF000) == 0xD000 && ((instr >> 8) & 0xF) < 0xE) { // conditional branch
        if (Condition((instr >> 8) & 0xF)) {
            out.PcWritten = true;
            // The 8-bit offset is signed and counts halfwords. 0xFE is -2, so -4 bytes from pc,
            // which is the branch itself.
            out.Target = pc + uint32_t(int32_t(int8_t(instr & 0xFF)) * 2);
        }
    } else if ((instr & 0xF800) == 0xE000) { // unconditional branch
        out.PcWritten = true;
        out.Target = pc + uint32_t((int32_t(instr << 21) >> 20));
    } else if ((instr & 0xF800) == 0xF000) { // BL, first half
        // The first half leaves the upper part of the target in R14 for the second. For 0xF000 and
        // 0xF802 at 0x100, R14 becomes 0x104, the target 0x108, and the return address 0x105,
        // whose set bit 0 makes a later BX return to Thumb state.
        R(14) = pc + uint32_t(int32_t(instr << 21) >> 9);
    } else if ((instr & 0xF800) == 0xF800) { // BL, second half
        const uint32_t target = R(14) + ((instr & 0x7FF) << 1);
        R(14) = (pc - 2) | 1;
        out.PcWritten = true;
        out.Target = target & ~1u;
    }
    finish();
    return out;
}

// ---- Running ----

void TSimARM7::TakeDataAbort(uint32_t returnAddress) {
    const uint32_t old = FCpsr;
    FCpsr = (FCpsr & ~0x3Fu) | ModeAbt | 0x80;
    FSpsr[size_t(SpsrOf(ModeAbt))] = old;
    R(14) = returnAddress + 8;
    FPc = 0x10;
    ExceptionTaken(0x10);
}

void TSimARM7::TakeUndefined(uint32_t address, bool thumb) {
    const uint32_t old = FCpsr;
    FCpsr = (FCpsr & ~0x3Fu) | ModeUnd | 0x80;
    FSpsr[size_t(SpsrOf(ModeUnd))] = old;
    // The return address is that of the next instruction, two or four bytes on, so a handler that
    // returns through it skips the undefined one.
    R(14) = address + (thumb ? 2 : 4);
    FPc = 0x4;
    ExceptionTaken(0x4);
}

void TSimARM7::Run(int count) {
    // FDebug is tested before each instruction, so entering debug state ends the slice early; in
    // debug state the loop does not start.
    for (int i = 0; i < count && !FDebug; ++i) {
        const bool thumb = ThumbState();
        const int size = thumb ? 2 : 4;
        const uint32_t address = FPc;
        uint32_t instr = 0;
        if (!BusRead(address, size, true, instr)) instr = 0;
        // A Thumb halfword is shown on both halves of the bus, so a data comparison set for either
        // half finds it: 0x4770 appears as 0x47704770.
        const uint32_t busWord = thumb ? instr | instr << 16 : instr;
        // A match on the fetch stops the core before the instruction executes, with its own
        // address as the point to resume. A data match, checked at the end, stops after the
        // instruction, at the one that follows.
        if (WatchpointMatch(address, busWord, true, false, 4)) {
            EnterDebug(address);
            return;
        }
        if (IsUndefined(instr, thumb)) {
            ++FExecuted;
            TakeUndefined(address, thumb);
            continue;
        }
        const TOutcome out =
            thumb ? ExecuteThumb(instr, address + 4, TExec::Run) : ExecuteArm(instr, address + 8, TExec::Run);
        ++FExecuted;
        // Tested before the PC outcome, because an aborted instruction must not move the PC to its
        // target; the exception has set it to the vector.
        if (out.Aborted) {
            TakeDataAbort(address);
            continue;
        }
        FPc = out.PcWritten ? out.Target : address + uint32_t(size);
        if (out.DataMatch) EnterDebug(FPc);
    }
}

void TSimARM7::EnterDebug(uint32_t next) {
    // With this fault the core takes the new PC but stays in running state, so a debugger waits in
    // vain for the halted status.
    if (FFault == TFault::NoDebugEntry) {
        FPc = next;
        return;
    }
    FDebug = true;
    FPc = next;
    // The first debug word sees the PC five instructions past the stopping point: stopped at
    // 0x8000 in ARM state it reads 0x8014. Restart takes off the same distance, so both places
    // have to change together.
    FDebugPc = next + (ThumbState() ? 10 : 20);
    FPipeline.clear();
    FLastBreakpt = false;
    FPendingLoad = -1;
    FSwallow = 0;
}

void TSimARM7::ExecuteDebugWord(uint32_t word) {
    // Words behind a multiply are dropped without moving the debug PC.
    if (FSwallow > 0) {
        --FSwallow;
        return;
    }
    // The state is noted before execution because BX may change it. The refill below asks again,
    // since it depends on the new state.
    const bool thumb = ThumbState();
    const TOutcome out = thumb ? ExecuteThumb(word & 0xFFFF, FDebugPc, TExec::DebugSpeed)
                               : ExecuteArm(word, FDebugPc, TExec::DebugSpeed);
    FSwallow = out.Swallow;
    if (out.PcWritten) {
        // The words behind it are dropped; the refill counts two instructions.
        FPipeline.clear();
        FDebugPc = out.Target + (ThumbState() ? 4 : 8);
    } else if (!out.Memory) {
        // Loads and stores do not advance the debug PC; other words that do not branch move it by
        // one instruction.
        FDebugPc += thumb ? 2 : 4;
    }
}

void TSimARM7::Chain1Update(uint32_t word, bool breakpt) {
    // While the core runs, words shifted into chain 1 have no effect.
    if (!FDebug) return;
    if (FPendingLoad >= 0) {
        // A debug-speed load takes this word; in Thumb state a halfword load its low half.
        R(FPendingLoad) = word;
        FPendingLoad = -1;
        return;
    }
    // The breakpoint bit that came with the previous word marks this one for system speed, so the
    // debugger sets it one word ahead.
    FPipeline.push_back({word, FLastBreakpt});
    FLastBreakpt = breakpt;
    // A word executes once two more have been clocked in behind it. A debug-speed load therefore
    // needs two fillers, and the fourth word is the data it takes.
    if (FPipeline.size() > 2) {
        const TPipelineWord item = FPipeline.front();
        FPipeline.pop_front();
        ExecuteDebugWord(item.Word);
    }
}

void TSimARM7::Restart() {
    if (!FDebug) return;
    while (!FPipeline.empty()) {
        const TPipelineWord item = FPipeline.front();
        FPipeline.pop_front();
        // Words in front of the marked one still run at debug speed, so registers prepared by them
        // are ready for the memory access.
        if (!item.SystemSpeed) {
            ExecuteDebugWord(item.Word);
            continue;
        }
        const bool thumb = ThumbState();
        const uint32_t size = thumb ? 2 : 4;
        // The PC operand is two instructions ahead, so this is the address the instruction itself
        // counts as having.
        const uint32_t address = FDebugPc - 2 * size;
        const TOutcome out = thumb ? ExecuteThumb(item.Word & 0xFFFF, FDebugPc, TExec::SystemSpeed)
                                   : ExecuteArm(item.Word, FDebugPc, TExec::SystemSpeed);
        FPipeline.clear();
        FDebug = false;
        // An abort sets Memory too, so it is handled first. The core then stays in running state
        // at the abort vector instead of coming back to the debugger.
        if (out.Aborted) {
            TakeDataAbort(address);
            return;
        }
        // A memory access at system speed returns to debug state by itself. In ARM state the debug
        // PC thereby moves on by -8 + 4 + 20 = 16 bytes, which a debugger has to include when it
        // works out the resume address.
        if (out.Memory) {
            EnterDebug(address + size);
            return;
        }
        FPc = out.PcWritten ? out.Target : address + size;
        // A debug request still set in control register 0 halts the core again at once.
        if (FIce[0] & 0x1) EnterDebug(FPc);
        return;
    }
    // No system-speed word: the program goes on where the debug PC points, counted as
    // at the entry to debug state.
    FDebug = false;
    // Without debug words the core resumes exactly where it stopped. After an ARM branch to X the
    // debug PC is X + 8, so with no further words the program resumes at X - 12, and the debugger
    // must aim its branch accordingly.
    FPc = FDebugPc - (ThumbState() ? 10 : 20);
}

// Builds a core by its configured name; the variants differ in byte order, ID code or built-in
// fault. An unknown name gives null, so the caller can tell that it is not one of these.
std::unique_ptr<TSimDevice> CreateArmDevice(const std::string& name) {
    if (name == "ARM7TDMI") return std::make_unique<TSimARM7>(name, TSimARM7::IdcodeARM7TDMI, false);
    if (name == "ARM7TDMI_BE") return std::make_unique<TSimARM7>(name, TSimARM7::IdcodeARM7TDMI, true);
    if (name == "ARM7TDMI_STUCK")
        return std::make_unique<TSimARM7>(name, TSimARM7::IdcodeARM7TDMI, false,
                                          TSimARM7::TFault::StuckDataBus);
    if (name == "ARM7TDMI_NODEBUG")
        return std::make_unique<TSimARM7>(name, TSimARM7::IdcodeARM7TDMI, false,
                                          TSimARM7::TFault::NoDebugEntry);
    if (name == "COREMP7") return std::make_unique<TSimARM7>(name, TSimARM7::IdcodeCoreMP7, false);
    return nullptr;
}

} // namespace sim
