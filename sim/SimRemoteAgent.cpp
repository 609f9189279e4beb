/*
 * Simulates a core whose RAM is loaded through a debug port and which then runs a small
 * flash-programming agent. Released reads the agent's header and command block from RAM, and
 * Execute applies the command to the flash at once. The results are held back until the simulated
 * duration has passed and a breakpoint sits on the agent's halt loop. Poll checks this at every
 * register capture, then writes the results to memory and stops the core. SimAgentProgram builds
 * an image with the layout that Released expects.
 */
#include "sim/SimRemoteAgent.h"

#include <algorithm>

#include "sim/SimTime.h"

namespace sim {

namespace {

enum TAgentStatus : uint32_t {
    cSuccess = 0,
    cInvalidCommand = 1,
    cSourceNotMapped = 4,
    cDestinationNotMapped = 5,
    cCountError = 6,
    cInvalidSector = 7,
    cSectorNotBlank = 8,
    cSectorNotPrepared = 9,
    cCompareError = 10,
};

constexpr int64_t Microsecond = 1000;
constexpr int64_t CommandTime = 1000 * Microsecond;
constexpr int64_t SectorEraseTime = 2000 * Microsecond;
constexpr int64_t UnitProgramTime = 2 * Microsecond;

// Stores four units from index at: 0x11223344 goes in as 44 33 22 11, or as 11 22 33 44 with the
// most significant first.
void PutWord(std::vector<uint8_t>& units, size_t at, uint32_t value, bool mostSignificantFirst) {
    for (size_t k = 0; k < 4; ++k) {
        const uint8_t unit = uint8_t(value >> (8 * k));
        units[at + (mostSignificantFirst ? 3 - k : k)] = unit;
    }
}

} // namespace

TSimRemoteAgentCore::TSimRemoteAgentCore(std::string name, uint32_t idcode, const TSimTime& time,
                                         TSimAgentMemoryMap map)
    : TSimSoftCore(std::move(name), idcode)
    , FTime(time)
    , FMap(map)
    , FRam(map.RamSize, 0)
    , FFlash(map.FlashSize, 0xFF)
    , FPrepared(map.SectorSize ? map.FlashSize / map.SectorSize : 0, false) {
    // The address and program counter registers hold full 32-bit addresses.
    SetRegisterWidth(MemoryAddressRegister, 32);
    SetRegisterWidth(ProgramCounterRegister, 32);
    SetRegister(ProgramCounterRegister, map.RamBase);
}

// The sum is made in 64 bits so that a range at the top of the address space cannot wrap:
// 0xFFFFFFF0 with count 0x20 ends at 0x100000010, not at 0x10.
bool TSimRemoteAgentCore::InRam(uint64_t address, uint64_t count) const {
    return address >= FMap.RamBase && address + count <= uint64_t(FMap.RamBase) + FMap.RamSize;
}

bool TSimRemoteAgentCore::InFlash(uint64_t address, uint64_t count) const {
    return address >= FMap.FlashBase && address + count <= uint64_t(FMap.FlashBase) + FMap.FlashSize;
}

uint8_t TSimRemoteAgentCore::Peek(uint32_t address) const {
    if (InRam(address, 1)) return FRam[address - FMap.RamBase];
    if (InFlash(address, 1)) return FFlash[address - FMap.FlashBase];
    return 0;
}

// Sets flash units directly, without the prepared-sector check or the bit-clearing rule of the
// program command.
bool TSimRemoteAgentCore::Poke(uint32_t address, uint8_t value) {
    if (InRam(address, 1))
        FRam[address - FMap.RamBase] = value;
    else if (InFlash(address, 1))
        FFlash[address - FMap.FlashBase] = value;
    else
        return false;
    return true;
}

uint32_t TSimRemoteAgentCore::Word(uint32_t address, bool mostSignificantFirst) const {
    uint32_t value = 0;
    for (uint32_t k = 0; k < 4; ++k) {
        const uint32_t unit = Peek(address + k);
        value |= unit << (8 * (mostSignificantFirst ? 3 - k : k));
    }
    return value;
}

uint32_t TSimRemoteAgentCore::CaptureRegister(uint8_t address) {
    // Capturing any register may complete the agent's run, so a debugger that only scans still
    // sees the core stop.
    Poll();
    if (address != MemoryDataRegister) return TSimSoftCore::CaptureRegister(address);
    const uint32_t at = Register(MemoryAddressRegister);
    const uint8_t value = Peek(at);
    // A read steps the address here; a write steps it when its unit arrives.
    if (Command() & 1) SetRegister(MemoryAddressRegister, at + 1);
    return value;
}

void TSimRemoteAgentCore::UpdateRegister(uint8_t address, uint32_t value) {
    if (address != MemoryDataRegister) {
        TSimSoftCore::UpdateRegister(address, value);
        return;
    }
    const uint32_t at = Register(MemoryAddressRegister);
    // The data port writes RAM only; a unit aimed elsewhere is dropped, but the address still
    // steps, keeping the rest of a block in place.
    if (InRam(at, 1)) FRam[at - FMap.RamBase] = uint8_t(value);
    SetRegister(MemoryAddressRegister, at + 1);
}

void TSimRemoteAgentCore::ResetApplied() {
    FRunning = false;
    FFinish = Never;
    SetRegister(ProgramCounterRegister, FMap.RamBase);
}

// Starts at the program counter and runs the command if an agent is found there. Without the magic
// word or a halt loop, FFinish stays Never and Poll never stops the core.
void TSimRemoteAgentCore::Released() {
    FRunning = true;
    FFinish = Never;
    const uint32_t entry = Register(ProgramCounterRegister);
    if (Word(entry, false) != AgentMagic) return; // not an agent: runs wild
    const uint32_t commandBlock = Word(entry + 4, false);
    const bool mostSignificantFirst = (Word(entry + 8, false) & 1) != 0;
    const uint32_t length = Word(entry + 12, false);
    // The halt loop is the agent's last halt-loop word, as its own code branches there.
    bool found = false;
    // Goes on after a match, so the last one wins. Words are tried in both byte orders, and a
    // breakpoint counts too, as it may have replaced the halt loop before the release.
    for (uint32_t offset = HeaderUnits; offset + 4 <= length; offset += 4) {
        const uint32_t word = Word(entry + offset, false);
        const uint32_t reversed = Word(entry + offset, true);
        for (uint32_t candidate : {HaltLoopWord, BreakpointWord})
            if (word == candidate || reversed == candidate) {
                FHaltAddress = entry + offset;
                found = true;
            }
    }
    if (!found) return;
    TWords command{};
    for (size_t i = 0; i < command.size(); ++i)
        command[i] = Word(commandBlock + uint32_t(4 * i), mostSignificantFirst);
    int64_t duration = 0;
    // Memory changes here already; only the results and the stop wait for FFinish.
    FResults = Execute(command, duration);
    ++FCommandsRun;
    FResultAddress = commandBlock + BlockUnits;
    FFinish = FTime.Now() + duration;
}

void TSimRemoteAgentCore::Poll() {
    if (!FRunning || FTime.Now() < FFinish) return;
    // The agent spins in its halt loop until a breakpoint there stops the core.
    if (Word(FHaltAddress, false) != BreakpointWord && Word(FHaltAddress, true) != BreakpointWord) return;
    // Starts from zeros, so the whole result block is overwritten and nothing of an earlier answer
    // remains.
    std::vector<uint8_t> block(BlockUnits, 0);
    for (size_t i = 0; i < FResults.size(); ++i)
        PutWord(block, 4 * i, FResults[i], false);
    for (uint32_t i = 0; i < BlockUnits; ++i)
        Poke(FResultAddress + i, block[i]);
    // Makes later polls return at once, so the results are written once per release.
    FRunning = false;
    Stop();
}

bool TSimRemoteAgentCore::SectorsValid(uint32_t first, uint32_t last) const {
    return first <= last && last < FPrepared.size();
}

// Expects a range within the sector table; it does not check the bounds itself.
bool TSimRemoteAgentCore::Prepared(uint32_t first, uint32_t last) const {
    for (uint32_t s = first; s <= last; ++s)
        if (!FPrepared[s]) return false;
    return true;
}

void TSimRemoteAgentCore::Unprepare() {
    std::fill(FPrepared.begin(), FPrepared.end(), false);
}

// Checks its parameters before touching memory, and the first failing check decides the status.
// Result words not named in a return are zero. Programming and erasing need their sectors prepared
// by command 50 and use that preparation up, so it must be repeated before each of them.
TSimRemoteAgentCore::TWords TSimRemoteAgentCore::Execute(const TWords& command, int64_t& duration) {
    duration = CommandTime;
    const uint32_t p1 = command[1], p2 = command[2], p3 = command[3];
    auto sectorOf = [this](uint32_t address) { return (address - FMap.FlashBase) / FMap.SectorSize; };
    switch (command[0]) {
    case 50:
        if (!SectorsValid(p1, p2)) return {cInvalidSector};
        for (uint32_t s = p1; s <= p2; ++s)
            FPrepared[s] = true;
        return {cSuccess};
    case 51: {
        // Must come first: with a count of 0, the last address p1 + p3 - 1 below would lie before
        // the first.
        if (p3 == 0) return {cCountError};
        if (!InFlash(p1, p3)) return {cDestinationNotMapped};
        if (!InRam(p2, p3)) return {cSourceNotMapped};
        // The range may cross sectors: with 4096-unit sectors, offset 0xF00 and count 0x200 end at
        // 0x10FF, so sectors 0 and 1 must both be prepared.
        if (!Prepared(sectorOf(p1), sectorOf(p1 + p3 - 1))) return {cSectorNotPrepared};
        // Programming can only clear bits: 0x3C written over 0xF0 leaves 0x30, and only an erase
        // brings ones back.
        for (uint32_t i = 0; i < p3; ++i)
            FFlash[p1 - FMap.FlashBase + i] &= FRam[p2 - FMap.RamBase + i];
        Unprepare();
        duration += int64_t(p3) * UnitProgramTime;
        return {cSuccess};
    }
    case 52:
        if (!SectorsValid(p1, p2)) return {cInvalidSector};
        if (!Prepared(p1, p2)) return {cSectorNotPrepared};
        std::fill(FFlash.begin() + ptrdiff_t(p1 * FMap.SectorSize),
                  FFlash.begin() + ptrdiff_t((p2 + 1) * FMap.SectorSize), uint8_t(0xFF));
        Unprepare();
        // Sectors 2 to 3 are two sectors, so 4 ms are added to the 1 ms every command takes.
        duration += int64_t(p2 - p1 + 1) * SectorEraseTime;
        return {cSuccess};
    case 53:
        if (!SectorsValid(p1, p2)) return {cInvalidSector};
        for (uint32_t i = p1 * FMap.SectorSize; i < (p2 + 1) * FMap.SectorSize; ++i)
            if (FFlash[i] != 0xFF) {
                // The answer gives the offset of the first unit that is not blank, counted from
                // the flash base, and the aligned word around it: offset 0x1006 returns the word
                // at 0x1004.
                const uint32_t aligned = i & ~3u;
                return {cSectorNotBlank, i, Word(FMap.FlashBase + aligned, false)};
            }
        return {cSuccess};
    case 56:
        if (p3 == 0) return {cCountError};
        if (!InFlash(p1, p3)) return {cDestinationNotMapped};
        if (!InRam(p2, p3)) return {cSourceNotMapped};
        // The offset returned with a mismatch counts from the start of the compared range, not
        // from the flash base.
        for (uint32_t i = 0; i < p3; ++i)
            if (FFlash[p1 - FMap.FlashBase + i] != FRam[p2 - FMap.RamBase + i]) return {cCompareError, i};
        return {cSuccess};
    default:
        return {cInvalidCommand};
    }
}

std::vector<uint8_t> SimAgentProgram(uint32_t CommandBlockAddress, bool MostSignificantFirst,
                                     int FillerWords) {
    // Leaves room for the command block and the result block ahead of the agent, so the entry
    // point lies two blocks into the image.
    const size_t entry = 2 * TSimRemoteAgentCore::BlockUnits;
    const size_t length = TSimRemoteAgentCore::HeaderUnits + 4 * size_t(FillerWords) + 4;
    std::vector<uint8_t> units(entry + length, 0);
    PutWord(units, entry, TSimRemoteAgentCore::AgentMagic, false);
    PutWord(units, entry + 4, CommandBlockAddress, false);
    PutWord(units, entry + 8, MostSignificantFirst ? 1 : 0, false);
    PutWord(units, entry + 12, uint32_t(length), false);
    for (int i = 0; i < FillerWords; ++i)
        PutWord(units, entry + 16 + 4 * size_t(i), 0xE1A00000u + uint32_t(i), false);
    // The last word of the stated length, which is the last place the scan in Released looks at.
    PutWord(units, entry + length - 4, TSimRemoteAgentCore::HaltLoopWord, false);
    return units;
}

} // namespace sim
