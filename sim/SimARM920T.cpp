/*
 * Models the scan chains, debug state, CP15, MMU and caches of an ARM920T on top of the ARM7
 * program executor. In debug state, UpdateChain and IdleClock feed slots to Clock, which hands
 * each word to ExecuteSlot two clocks later. Restart consumes the slots still queued, runs at most
 * one of them at system speed, then resumes the program or enters debug state again. Memory
 * accesses pass through BusRead and BusWrite, which translate first and then choose between a
 * cache line and memory. CP15 registers are shared by the physical scan path, interpreted access
 * and the bus methods.
 */
#include "sim/SimARM920T.h"

namespace sim {

namespace {

// The budget given to Run at each capture of a chain other than 2, so the program advances as
// scans go by.
constexpr int cInstructionsPerAccess = 8;
constexpr uint32_t cCp15Id = 0x41129200;

} // namespace

TSimARM920T::TSimARM920T(std::string name, bool bigEndian)
    : TSimARM7(std::move(name), IdcodeARM920T, bigEndian) {
    // The stream must hold all 67 cells before the first update, because CaptureChain copies cells
    // 32..66 from it and IdleClock reads its data cells.
    FChain1.PushFill(false, 67);
}

// The values come back through c5 and c6 in ReadCp15, where op2 = 1 picks the instruction pair.
void TSimARM920T::SetFaultRegisters(uint32_t dfsr, uint32_t far, uint32_t ifsr, uint32_t ifar) {
    FDfsr = dfsr;
    FFar = far;
    FIfsr = ifsr;
    FIfar = ifar;
}

bool TSimARM920T::DCacheDirty(uint32_t address) const {
    // Lines are keyed by the physical address of their first byte, so 0x1234 is looked up as
    // 0x1220. Using find keeps a query from creating a line.
    const auto it = FDCache.find(address & ~31u);
    return it != FDCache.end() && it->second.Dirty;
}

// ---- Scan chains ----

int TSimARM920T::ChainLength() const {
    switch (FChain) {
    case 1:
        return 67;
    case 2:
        return 38;
    case 15:
        return 40;
    // One cell for any other chain, matching the single bit CaptureChain pushes for it.
    default:
        return 1;
    }
}

TBitStream TSimARM920T::CaptureChain() {
    if (FChain == 2) return TSimARM7::CaptureChain();
    Run(cInstructionsPerAccess);
    TBitStream bits;
    if (FChain == 1) {
        // The data bus, then the cells above it as the last update left them.
        bits.PushWord(FBus, 32);
        // 35 cells follow the 32 of the bus, which gives the 67 that ChainLength reports.
        bits.PushRange(FChain1, 32, 35);
    } else if (FChain == 15) {
        // The register number was latched by an earlier update with cell 39 clear, so a physical
        // read takes two scans: one to select, one to collect.
        const uint32_t value = FCp15ReadAddress == 1    ? FCp15Control
                               : FCp15ReadAddress == 15 ? FCp15Test
                               : FCp15ReadAddress == 0  ? cCp15Id
                                                        : 0u;
        // 1 + 32 + 7 bits make the 40 cells, with the data in cells 1..32 as in an update.
        bits.Push(false);
        bits.PushWord(value, 32);
        bits.PushFill(false, 7);
    } else {
        bits.Push(false);
    }
    return bits;
}

void TSimARM920T::UpdateChain(const TBitStream& bits) {
    if (FChain == 2) return TSimARM7::UpdateChain(bits);
    if (FChain == 1) {
        FChain1.Clear();
        FChain1.PushRange(bits, 0, 67);
        // The cells are stored even while the program runs, since the next capture shows them;
        // only the pipeline needs debug state.
        if (!FDebug) return;
        // The instruction bus runs most significant bit first from cell 35.
        TSlot slot;
        slot.Word = true;
        // Word puts cell 35 at bit 0, so the reversal moves it to bit 31: cell 35 set alone gives
        // 0x80000000.
        slot.Instruction = ReverseBits32(uint32_t(bits.Word(35, 32)));
        slot.SystemSpeed = bits.Get(34);
        // The data cells serve a load that executed on an earlier clock, not the instruction that
        // arrives with them.
        Clock(slot, uint32_t(bits.Word(0, 32)), true);
        return;
    }
    if (FChain == 15) {
        if (!bits.Get(0)) { // interpreted: the coprocessor instruction for the next system-speed access
            FCp15Instruction = uint32_t(bits.Word(1, 32));
            return;
        }
        const uint32_t value = uint32_t(bits.Word(1, 32));
        const int reg = int(bits.Word(34, 4));
        if (bits.Get(39)) {
            // Writes to registers other than 1 and 15 are dropped.
            if (reg == 1) FCp15Control = value;
            if (reg == 15) FCp15Test = value;
        } else {
            FCp15ReadAddress = reg;
        }
    }
}

void TSimARM920T::IdleClock() {
    // Only the core the debugger addresses counts these clocks: the others sit in BYPASS.
    if (!FDebug || FChain != 1 || Instruction() != InstructionIntest) return;
    // An empty slot still pushes earlier words towards execution, and the data cells of the last
    // update feed a waiting load.
    Clock(TSlot{}, uint32_t(FChain1.Word(0, 32)), true);
}

// ---- Debug state ----

void TSimARM920T::Clock(const TSlot& slot, uint32_t data, bool hasData) {
    FSlots.push_back(slot);
    // Taken out before ExecuteSlot runs, because the word executed on this clock may leave a load
    // of its own for the next one.
    const int load = FLoadRegister;
    FLoadRegister = -1;
    // A word entering an empty queue makes its size 1, then 2, then 3 on the second clock after,
    // when it executes.
    if (FSlots.size() > 2) {
        // A copy, because the slot is popped before it runs and ExecuteSlot may clear the queue.
        const TSlot front = FSlots.front();
        FSlots.pop_front();
        if (front.Word) ExecuteSlot(front);
    }
    // The waiting load lands after this clock's word has executed, so that word still saw the old
    // register value.
    if (load < 0 || !hasData) return;
    // Loading R15 moves the word address, rounded down to an instruction: 0x1003 becomes 0x1000 in
    // ARM state and 0x1002 in Thumb.
    if (load == 15)
        FWordAddress = data & (ThumbState() ? ~1u : ~3u);
    else
        R(load) = data;
}

void TSimARM920T::ExecuteSlot(const TSlot& slot) {
    const bool thumb = ThumbState();
    const uint32_t size = thumb ? 2 : 4;
    const uint32_t address = FWordAddress;
    const uint32_t instr = slot.Instruction;
    TOutcome out;
    if (!thumb && (instr & 0x0E100000) == 0x08100000 && (instr & 0xFFFF) != 0) {
        // LDM at debug speed: its first register takes the next clock's data.
        int reg = 0;
        // The test above excludes an empty register list, so the loop ends by bit 15; a list of
        // 0x000C selects R2.
        while (!(instr & (1u << reg)))
            ++reg;
        FLoadRegister = reg;
    } else {
        // Reset first, so that a value of 0 or more after the call can only come from this word.
        FPendingLoad = -1;
        out = thumb ? ExecuteThumb(instr & 0xFFFF, address + 4, TExec::DebugSpeed)
                    : ExecuteArm(instr, address + 8, TExec::DebugSpeed);
        if (FPendingLoad >= 0) FLoadRegister = FPendingLoad;
        FPendingLoad = -1;
    }
    if (out.PcWritten) {
        FSlots.clear();
        FWordAddress = out.Target;
    } else {
        FWordAddress = address + size;
    }
}

// Leftover slots and loads are dropped, as they belong to an earlier stop. With next = 0x8000 in
// ARM state the word address becomes 0x8018, and Restart subtracts the same 24 when it resumes.
void TSimARM920T::EnterDebug(uint32_t next) {
    FDebug = true;
    FPc = next;
    FSlots.clear();
    FLoadRegister = -1;
    FPendingLoad = -1;
    FWordAddress = next + (ThumbState() ? 6 : 24);
}

void TSimARM920T::Restart() {
    if (!FDebug) return;
    // Emptying FSlots first keeps the loop below on its own copy, since ExecuteSlot clears FSlots
    // when a word writes the PC.
    const std::deque<TSlot> pending = std::exchange(FSlots, {});
    // The queue's size stands for "none found". For slots A, B with SYSSPEED set on B, the search
    // stops at i = 1 and picks A, index 0.
    size_t system = pending.size();
    for (size_t i = 1; i < pending.size() && system == pending.size(); ++i)
        if (pending[i].SystemSpeed) system = i - 1;
    // Words queued ahead of the chosen one still run at debug speed, or all of them when none was
    // chosen.
    for (size_t i = 0; i < system && i < pending.size(); ++i)
        if (pending[i].Word) ExecuteSlot(pending[i]);
    const bool thumb = ThumbState();
    const uint32_t size = thumb ? 2 : 4;
    const uint32_t address = FWordAddress;
    if (system == pending.size() || !pending[system].Word) {
        // Nothing to run at system speed: the program goes on where it stopped.
        FDebug = false;
        FPc = address - (thumb ? 6 : 24);
        return;
    }
    const uint32_t instr = pending[system].Instruction;
    // Bits 27..26 = 01 mark a single load or store. With interpreted access on, it moves a CP15
    // register and the core stays in debug state.
    if ((FCp15Test & 1) && !thumb && (instr & 0x0C000000) == 0x04000000) {
        const int rd = int((instr >> 12) & 0xF), rn = int((instr >> 16) & 0xF);
        if (instr & 0x00100000)
            R(rd) = ReadCp15(FCp15Instruction);
        else
            WriteCp15(FCp15Instruction, R(rd), R(rn));
        EnterDebug(address + size);
        return;
    }
    // Raised around this one instruction, so BusWrite does not count the stores of the running
    // program.
    FInSystemSpeed = true;
    const TOutcome out = thumb ? ExecuteThumb(instr & 0xFFFF, address + 4, TExec::SystemSpeed)
                               : ExecuteArm(instr, address + 8, TExec::SystemSpeed);
    FInSystemSpeed = false;
    // Debug state ends here; the memory, step and DBGRQ cases below enter it again.
    FDebug = false;
    if (out.Aborted) {
        TakeDataAbort(address);
        return;
    }
    if (out.Memory) {
        EnterDebug(address + size);
        return;
    }
    FPc = out.PcWritten ? out.Target : address + size;
    if (FIce[0] & 0x8) { // single step: one instruction, then debug state again
        Run(1);
        // Run may already have stopped the core, and entering twice would set up the debug state
        // afresh.
        if (!FDebug) EnterDebug(FPc);
        return;
    }
    if (FIce[0] & 0x2) EnterDebug(FPc);
}

uint32_t TSimARM920T::ReadIce(int index) const {
    // Status is computed rather than stored: 0x9 in debug state, 0x19 if also in Thumb state.
    if ((index & 31) == 1) return (FDebug ? 0x9u : 0u) | (ThumbState() ? 0x10u : 0u);
    return FIce[size_t(index & 31)];
}

void TSimARM920T::WriteIce(int index, uint32_t value) {
    index &= 31;
    // Register 1 is the status, which ReadIce derives, so writes to it are ignored.
    if (index == 1) return;
    FIce[size_t(index)] = value;
    // DBGRQ stops a running core at once; in debug state it is only stored, and Restart looks at
    // it after a branch.
    if (index == 0 && (value & 0x2) && !FDebug) EnterDebug(FPc);
}

bool TSimARM920T::IsUndefined(uint32_t instr, bool thumb) const {
    // The masks ignore the condition and immediate fields, so 0xBE00..0xBEFF all match in Thumb.
    return thumb ? (instr & 0xFF00) == 0xBE00 : (instr & 0x0FF000F0) == 0x01200070;
}

void TSimARM920T::ExceptionTaken(uint32_t vector) {
    // Each vector has the bit of its word index: the undefined vector 0x04 uses bit 1, the data
    // abort vector 0x10 bit 4.
    if (FIce[2] & (1u << (vector / 4))) EnterDebug(vector);
}

// ---- System control coprocessor ----

uint32_t TSimARM920T::ReadCp15(uint32_t instr) const {
    const uint32_t crn = (instr >> 16) & 0xF, op1 = (instr >> 21) & 7, op2 = (instr >> 5) & 7;
    // Tested before the switch, where c15 would read as 0.
    if (op1 == 5 && crn == 15) return FTtb; // the debug view of the table base
    switch (crn) {
    case 0:
        return cCp15Id;
    case 1:
        return FCp15Control;
    case 2:
        return FTtb;
    case 5:
        return op2 == 1 ? FIfsr : FDfsr;
    case 6:
        return op2 == 1 ? FIfar : FFar;
    default:
        return 0;
    }
}

void TSimARM920T::WriteCp15(uint32_t instr, uint32_t value, uint32_t address) {
    const uint32_t crn = (instr >> 16) & 0xF, crm = instr & 0xF, op2 = (instr >> 5) & 7;
    switch (crn) {
    case 1:
        FCp15Control = value;
        break;
    case 2:
        FTtb = value;
        break;
    case 5:
        (op2 == 1 ? FIfsr : FDfsr) = value;
        break;
    case 6:
        (op2 == 1 ? FIfar : FFar) = value;
        break;
    case 7: {
        uint32_t physical = address, cb = 0;
        // An address that does not translate is used as it stands.
        if ((FCp15Control & ControlM) && !Translate(address, physical, cb)) physical = address;
        if (crm == 5 && op2 == 0) FICache.clear();
        if (crm == 5 && op2 == 1) {
            FICache.erase(physical & ~31u);
            // Counts the operation even when the line was not held.
            ++FLineInvalidations;
        }
        // Invalidating discards dirty bytes without writing them to memory; only the clean
        // operations below write them back.
        if (crm == 7 && op2 == 0) {
            FICache.clear();
            FDCache.clear();
        }
        if (crm == 6 && op2 == 0) FDCache.clear();
        if ((crm == 10 || crm == 14) && op2 == 1) {
            const auto it = FDCache.find(physical & ~31u);
            if (it != FDCache.end()) {
                if (it->second.Dirty)
                    for (uint32_t i = 0; i < 32; ++i)
                        Poke((physical & ~31u) + i, it->second.Bytes[i]);
                it->second.Dirty = false;
                // c10 keeps the cleaned line, c14 also drops it.
                if (crm == 14) FDCache.erase(it);
            }
        }
        break;
    }
    default:
        break;
    }
}

// ---- MMU and caches ----

bool TSimARM920T::Translate(uint32_t address, uint32_t& physical, uint32_t& cb) const {
    physical = address;
    cb = 0;
    // The top 12 address bits index 4-byte entries. PeekWord bypasses the data cache, so a table
    // entry held only in a dirty line is not seen by the walk.
    const uint32_t d1 = PeekWord((FTtb & 0xFFFFC000u) + (address >> 20) * 4);
    uint32_t d2 = 0;
    switch (d1 & 3) {
    case 0:
        return false;
    case 2:
        // Example: d1 = 0x30000C0E maps 0x00312345 to 0x30012345 with cb = 3.
        cb = (d1 >> 2) & 3;
        physical = (d1 & 0xFFF00000u) | (address & 0xFFFFFu);
        return true;
    case 1:
        // A coarse table has 256 entries of 4 KB each, the fine table below 1024 entries of 1 KB.
        d2 = PeekWord((d1 & 0xFFFFFC00u) + ((address >> 12) & 0xFF) * 4);
        break;
    default:
        d2 = PeekWord((d1 & 0xFFFFF000u) + ((address >> 10) & 0x3FF) * 4);
        break;
    }
    cb = (d2 >> 2) & 3;
    switch (d2 & 3) {
    case 0:
        cb = 0;
        return false;
    case 1:
        physical = (d2 & 0xFFFF0000u) | (address & 0xFFFFu);
        return true;
    case 2:
        physical = (d2 & 0xFFFFF000u) | (address & 0xFFFu);
        return true;
    default:
        physical = (d2 & 0xFFFFFC00u) | (address & 0x3FFu);
        return true;
    }
}

TSimARM920T::TLine& TSimARM920T::Fill(std::map<uint32_t, TLine>& cache, uint32_t line) {
    // A line already held is returned without rereading memory, which is how it can go stale. The
    // caller passes a 32-byte aligned address.
    auto [it, added] = cache.try_emplace(line);
    if (added)
        for (uint32_t i = 0; i < 32; ++i)
            it->second.Bytes[i] = Peek(line + i);
    return it->second;
}

uint32_t TSimARM920T::FromLine(const TLine& line, uint32_t address, int size) const {
    uint32_t value = 0;
    for (int i = 0; i < size; ++i) {
        // Bytes 11 22 (hex) read as a halfword give 0x2211 little-endian and 0x1122 big-endian.
        const uint32_t byte = line.Bytes[(address + uint32_t(i)) & 31];
        value |= BigEndian() ? byte << (8 * (size - 1 - i)) : byte << (8 * i);
    }
    return value;
}

bool TSimARM920T::BusRead(uint32_t address, int size, bool fetch, uint32_t& value) {
    const bool mmu = FCp15Control & ControlM;
    uint32_t physical = address, cb = 0;
    if (mmu && !Translate(address, physical, cb)) return false;
    // Checked before the caches, so an unmapped address never creates a line.
    if (!Mapped(physical, size)) return false;
    // Bit 1 of cb is the page's C bit. Data needs the MMU on to be cached, while fetches are
    // cached without it.
    const bool cached = fetch ? (FCp15Control & ControlI) && (!mmu || (cb & 2))
                              : (FCp15Control & ControlC) && mmu && (cb & 2);
    if (!cached) {
        value = Fetch(physical, size);
        return true;
    }
    value = FromLine(Fill(fetch ? FICache : FDCache, physical & ~31u), physical, size);
    return true;
}

bool TSimARM920T::BusWrite(uint32_t address, uint32_t value, int size) {
    const bool mmu = FCp15Control & ControlM;
    uint32_t physical = address, cb = 0;
    if (mmu && !Translate(address, physical, cb)) return false;
    if (!Mapped(physical, size)) return false;
    if (FInSystemSpeed) ++FSystemSpeedStores;
    // A write miss allocates nothing and goes to memory. The instruction cache is not updated, so
    // changed code stays hidden behind a held line until that is invalidated.
    const auto line = FDCache.find(physical & ~31u);
    if ((FCp15Control & ControlC) && mmu && (cb & 2) && line != FDCache.end()) {
        for (int i = 0; i < size; ++i)
            line->second.Bytes[(physical + uint32_t(i)) & 31] =
                uint8_t(BigEndian() ? value >> (8 * (size - 1 - i)) : value >> (8 * i));
        if (cb == 3) { // write-back: memory keeps the old value until the line is cleaned
            line->second.Dirty = true;
            return true;
        }
    }
    // Write-through pages arrive here too, after their line was updated, so line and memory agree.
    return TSimARM7::BusWrite(physical, value, size);
}

// Both names build the same class; the suffix only selects the byte order that FromLine and
// BusWrite follow.
std::unique_ptr<TSimDevice> CreateArm920Device(const std::string& name) {
    if (name == "ARM920T") return std::make_unique<TSimARM920T>(name, false);
    if (name == "ARM920T_BE") return std::make_unique<TSimARM920T>(name, true);
    return nullptr;
}

} // namespace sim
