/*
 * Simulates a halted-core debugger's view of a 32-bit MIPS-style processor through three data
 * registers: control, execute and debug data. Words shifted into the execute register act on the
 * registers, RAM and flash, provided substitution is on and the core is halted. Releasing the core
 * at the agent's entry starts a flash program instead: its command is carried out at once, but its
 * results and the halt appear only when the simulated time has passed. PollAgent makes that
 * change, so a control or execute capture is what brings it about.
 */
#include "sim/SimMRW3000.h"

#include "sim/SimTime.h"

namespace sim {

namespace {

constexpr uint8_t cControlSubstitution = 0x01;
constexpr uint8_t cControlStep = 0x02;
constexpr uint8_t cControlHalt = 0x04;
constexpr uint8_t cControlHalted = 0x08;
constexpr uint8_t cControlDebug = 0x10;
constexpr uint8_t cControlReset = 0x20;
constexpr uint8_t cControlWrite = 0x80;

uint32_t Field(uint32_t word, int low, int width) {
    return (word >> low) & ((1u << width) - 1);
}

} // namespace

class TSimMRW3000::TControlRegister : public TSimDataRegister {
public:
    explicit TControlRegister(TSimMRW3000& owner)
        : FOwner(owner) {}
    int Length() const override { return 8; }
    TBits Capture() override {
        // Polling first lets this same scan show the halt of an agent whose time is up.
        FOwner.PollAgent();
        return BitsFromWord(FOwner.Control(), 8);
    }
    void Update(const TBits& bits) override {
        const auto value = static_cast<uint8_t>(WordFromBits(bits));
        // Without the write bit the scan is a plain read and leaves the core as it is.
        if (value & cControlWrite) FOwner.WriteControl(value & 0x7F);
    }

private:
    TSimMRW3000& FOwner;
};

class TSimMRW3000::TExecuteRegister : public TSimDataRegister {
public:
    explicit TExecuteRegister(TSimMRW3000& owner)
        : FOwner(owner) {}
    int Length() const override { return 32; }
    TBits Capture() override {
        FOwner.PollAgent();
        // The capture comes before the update, so the PC shifted out is the one before the
        // incoming word executes.
        return BitsFromWord(FOwner.FPc, 32);
    }
    void Update(const TBits& bits) override { FOwner.Execute(static_cast<uint32_t>(WordFromBits(bits))); }

private:
    TSimMRW3000& FOwner;
};

class TSimMRW3000::TDebugDataRegister : public TSimDataRegister {
public:
    explicit TDebugDataRegister(TSimMRW3000& owner)
        : FOwner(owner) {}
    int Length() const override { return 32; }
    // This is the same cell that mfc0, mtc0, lwc1 and swc1 use, which makes it the path for data
    // between the scan chain and the core.
    TBits Capture() override { return BitsFromWord(FOwner.FCop0[DebugDataRegister], 32); }
    void Update(const TBits& bits) override {
        FOwner.FCop0[DebugDataRegister] = static_cast<uint32_t>(WordFromBits(bits));
    }

private:
    TSimMRW3000& FOwner;
};

TSimMRW3000::TSimMRW3000(std::string name, const TSimTime* time)
    : TSimDevice(std::move(name), InstructionLength, Idcode)
    , FTime(time)
    , FFlash(time) {
    AddRegister(InstructionControl, std::make_unique<TControlRegister>(*this));
    AddRegister(InstructionExecute, std::make_unique<TExecuteRegister>(*this));
    AddRegister(InstructionDebugData, std::make_unique<TDebugDataRegister>(*this));
}

bool TSimMRW3000::InFlash(uint32_t address, uint32_t& offset) const {
    // An address below the base wraps to a large unsigned difference, so one comparison checks
    // both ends. Both windows lead to the same flash offsets.
    for (uint32_t base : {FlashBase, FFlashWindow})
        if (address - base < TSimNorFlash::Size) {
            offset = address - base;
            return true;
        }
    return false;
}

uint8_t TSimMRW3000::RamByte(uint32_t address) const {
    const auto it = FPages.find(address / PageSize);
    uint8_t value = it == FPages.end() ? 0 : (*it->second)[address % PageSize];
    // The stored byte is left intact, so freeing the cell brings its real value back. The
    // comparison is in 64 bits because -1, the free state, must not match address 0xFFFFFFFF.
    if (int64_t(address) == FStuckAddress)
        value = FStuckValue ? uint8_t(value | 1u << FStuckBit) : uint8_t(value & ~(1u << FStuckBit));
    return value;
}

uint8_t TSimMRW3000::MemoryByte(uint32_t address) const {
    uint32_t offset = 0;
    if (InFlash(address, offset)) return FFlash.ArrayByte(offset);
    return RamByte(address);
}

void TSimMRW3000::SetMemoryByte(uint32_t address, uint8_t value) {
    uint32_t offset = 0;
    if (InFlash(address, offset)) {
        FFlash.SetArrayByte(offset, value);
        return;
    }
    auto& page = FPages[address / PageSize];
    // A new page starts as zeros, in agreement with RamByte, which answers 0 for a page that does
    // not exist.
    if (!page) page = std::make_unique<std::array<uint8_t, PageSize>>();
    (*page)[address % PageSize] = value;
}

void TSimMRW3000::SetStuckBit(uint32_t address, int bit, bool value) {
    FStuckAddress = bit < 0 || bit > 7 ? -1 : int64_t(address);
    FStuckBit = bit;
    FStuckValue = value;
}

uint8_t TSimMRW3000::ReadByte(uint32_t address) {
    uint32_t offset = 0;
    if (!InFlash(address, offset)) return RamByte(address);
    // The flash is read in 16-bit units with the high byte at the even address: a unit 0x1234 at
    // offset 6 gives 0x12 for byte 6 and 0x34 for byte 7.
    const uint16_t half = FFlash.Read(offset & ~1u);
    return uint8_t(offset & 1 ? half : half >> 8);
}

uint16_t TSimMRW3000::ReadHalf(uint32_t address) {
    uint32_t offset = 0;
    if (InFlash(address, offset)) return FFlash.Read(offset);
    return uint16_t(RamByte(address) << 8 | RamByte(address + 1));
}

void TSimMRW3000::WriteHalf(uint32_t address, uint16_t value) {
    uint32_t offset = 0;
    if (InFlash(address, offset)) {
        FFlash.Write(offset, value);
        return;
    }
    SetMemoryByte(address, uint8_t(value >> 8));
    SetMemoryByte(address + 1, uint8_t(value));
}

void TSimMRW3000::SetGeneralRegister(int index, uint32_t value) {
    // Register 0 drops writes, so an instruction may name it as a target without effect.
    if (index != 0) FRegisters.at(size_t(index)) = value;
}

uint8_t TSimMRW3000::Control() const {
    uint8_t value = FControl;
    if (FHalted) value |= cControlHalted;
    if (FInReset) value |= cControlReset;
    return value;
}

void TSimMRW3000::WriteControl(uint8_t value) {
    // The step bit is not kept, since it acts once per write; halted and reset live in their own
    // flags, and Control adds them when read.
    FControl = value & (cControlSubstitution | cControlHalt | cControlDebug | 0x40);
    FInReset = (value & cControlReset) != 0;
    const bool wasHalted = FHalted;
    // The halt bit counts only together with the debug bit: 0x14 halts, 0x10 releases, and 0x04
    // leaves the run state unchanged.
    if (value & cControlDebug) FHalted = (value & cControlHalt) != 0;
    // Halting abandons a running agent: its results are never stored, though its changes to the
    // flash have already been made.
    if (FHalted) FAgentRunning = false;
    if (wasHalted && !FHalted && !FInReset) StartAgent();
    if (FHalted && (value & cControlStep)) {
        // The core stands in an idle loop: a step moves it on by one instruction.
        ++FSteps;
        FPc += 4;
    }
}

uint32_t TSimMRW3000::ReadWord(uint32_t address) {
    return uint32_t(ReadHalf(address)) << 16 | ReadHalf(address + 2);
}

void TSimMRW3000::WriteWord(uint32_t address, uint32_t value) {
    WriteHalf(address, uint16_t(value >> 16));
    WriteHalf(address + 2, uint16_t(value));
}

// Reads RAM even where a flash window covers the address. A stuck bit shows here too and can spoil
// the agent's magic or command words.
uint32_t TSimMRW3000::RamWord(uint32_t address) const {
    uint32_t word = 0;
    for (uint32_t i = 0; i < 4; ++i)
        word = (word << 8) | RamByte(address + i);
    return word;
}

// Returns false, with nothing changed, for an unknown opcode, a misaligned address or a
// coprocessor register other than the debug data register. Execute then counts the word as
// refused.
bool TSimMRW3000::LoadStore(uint32_t word) {
    const uint32_t opcode = Field(word, 26, 6);
    const uint32_t base = Field(word, 21, 5);
    const uint32_t rt = Field(word, 16, 5);
    // The displacement is signed: 0xFFFC on a base of 0x1000 gives 0x0FFC.
    const uint32_t address = FRegisters[base] + uint32_t(int32_t(int16_t(word & 0xFFFF)));
    switch (opcode) {
    case 0x24: // lbu
        SetGeneralRegister(int(rt), ReadByte(address));
        return true;
    case 0x28: { // sb: the flash's 16-bit bus takes no byte cycles
        uint32_t offset = 0;
        if (!InFlash(address, offset)) SetMemoryByte(address, uint8_t(FRegisters[rt]));
        return true;
    }
    case 0x21: // lh
        if (address % 2) return false;
        // The half-word is sign-extended, so 0x8001 loads as 0xFFFF8001; lbu above fills with
        // zeros.
        SetGeneralRegister(int(rt), uint32_t(int32_t(int16_t(ReadHalf(address)))));
        return true;
    case 0x29: // sh
        if (address % 2) return false;
        WriteHalf(address, uint16_t(FRegisters[rt]));
        return true;
    case 0x31: // lwc1, into the debug data register
        if (address % 4 || rt != DebugDataRegister) return false;
        FCop0[DebugDataRegister] = ReadWord(address);
        return true;
    case 0x39: // swc1, from the debug data register
        if (address % 4 || rt != DebugDataRegister) return false;
        WriteWord(address, FCop0[DebugDataRegister]);
        return true;
    default:
        return false;
    }
}

void TSimMRW3000::Execute(uint32_t word) {
    // Without substitution the word only passes through (as a read of the PC shifts one).
    if (!(FControl & cControlSubstitution)) return;
    if (!FHalted) {
        ++FRefused;
        return;
    }
    const uint32_t opcode = Field(word, 26, 6);
    const uint32_t rs = Field(word, 21, 5);
    const uint32_t rt = Field(word, 16, 5);
    const uint32_t rd = Field(word, 11, 5);
    bool done = false;
    // For example 0x4088F800 splits into opcode 0x10, rs 4, rt 8 and rd 31, and copies general
    // register 8 to coprocessor register 31.
    if (opcode == 0x10 && (word & 0x7FF) == 0 && (rs == 0x00 || rs == 0x04)) {
        if (rs == 0x00) // mfc0
            SetGeneralRegister(int(rt), FCop0[rd]);
        else // mtc0
            FCop0[rd] = FRegisters[rt];
        done = true;
    } else if (opcode == 0) {
        done = true;
        switch (word & 0x3F) {
        case 0x00: // sll: only the all-zero nop, which a PC read shifts in
            done = word == 0;
            break;
        // The four HI and LO moves let a debugger save both registers and put them back.
        case 0x10:
            SetGeneralRegister(int(rd), FHi);
            break;
        case 0x12:
            SetGeneralRegister(int(rd), FLo);
            break;
        case 0x11:
            FHi = FRegisters[rs];
            break;
        case 0x13:
            FLo = FRegisters[rs];
            break;
        case 0x08:
            // The jump takes effect at once, without a delay slot. It is the one substituted
            // instruction that changes the PC.
            FPc = FRegisters[rs];
            break;
        default:
            done = false;
        }
    } else {
        done = LoadStore(word);
    }
    if (done)
        ++FExecuted;
    else
        ++FRefused;
}

void TSimMRW3000::StartAgent() {
    // Without the PC at the entry and the magic word behind it, the core simply counts as running
    // and no command is read.
    if (FPc != AgentEntry || RamWord(AgentEntry + 8) != AgentMagic) return;
    std::array<uint32_t, 5> command{};
    for (uint32_t i = 0; i < command.size(); ++i)
        command[i] = RamWord(4 * i);
    int64_t duration = 0;
    // The whole command runs here, in no simulated time; the duration it reports only delays the
    // moment its end becomes visible.
    FAgentStatus = RunAgentCommand(command, duration);
    FAgentHalt = RamWord(AgentEntry + 12);
    FAgentFinish = (FTime ? FTime->Now() : 0) + duration;
    FAgentRunning = true;
    FAgentLog.push_back(command);
    // Without a clock the time counts as passed, so the agent can finish within the control write
    // that released it.
    PollAgent();
}

void TSimMRW3000::PollAgent() {
    if (!FAgentRunning) return;
    if (FTime && FTime->Now() < FAgentFinish) return;
    // Without the break at its halt loop the program spins there for ever.
    if (RamWord(FAgentHalt) != BreakWord) return;
    // The five result words occupy RAM bytes 20 to 39, right behind the five command words at 0 to
    // 19.
    const uint32_t results[5] = {FAgentStatus, 0, 0, 0, 0};
    for (uint32_t i = 0; i < 5; ++i)
        for (uint32_t k = 0; k < 4; ++k)
            SetMemoryByte(20 + 4 * i + k, uint8_t(results[i] >> (8 * k)));
    FAgentRunning = false;
    FHalted = true;
    // Stopped at its break as a debugger's halt stops it: written back as read, it stays halted.
    FControl = uint8_t(FControl | cControlDebug | cControlHalt);
    FPc = FAgentHalt;
}

// Returns the agent's status, 0 for success, and adds the flash's busy time to the duration. A
// failed command still takes the base time and ends in the normal halt.
uint32_t TSimMRW3000::RunAgentCommand(const std::array<uint32_t, 5>& command, int64_t& duration) {
    constexpr uint32_t cSectors = TSimNorFlash::Size / TSimNorFlash::SectorSize;
    duration = 1'000'000; // the program's own start and return
    auto cycle = [this](uint32_t offset, uint16_t value) { FFlash.Write(offset, value); };
    auto unlock = [&] {
        // The two unlock cycles of the common flash command set; they must precede each program
        // command, and an erase needs them twice.
        cycle(0xAAA, 0xAA);
        cycle(0x554, 0x55);
    };
    // A byte range of the flash and of RAM; false when either runs out.
    auto inRange = [](uint64_t offset, uint64_t count, uint64_t size) { return offset + count <= size; };
    switch (command[0]) {
    case 40:
        FFlash.Write(0, 0xF0);
        // The flash gets its reset command even when the base address is then refused.
        return command[1] == FlashBase ? 0 : 3;
    case 50:
        // Only checks a sector range, both ends included; it touches no sector.
        return command[1] <= command[2] && command[2] < cSectors ? 0 : 7;
    case 51:
    case 56: {
        // Widened before doubling, so a large command word cannot wrap round into the valid range.
        const uint64_t offset = uint64_t(command[1]) * 2;
        const uint64_t count = command[3] / 2;
        if (!inRange(offset, count, TSimNorFlash::Size)) return 3;
        for (uint64_t i = 0; i < count; i += 2) {
            // An odd count leaves the last low byte without data. With a count of 3, the step at i
            // = 2 programs 0xFF there, and the mask 0xFF00 keeps that byte out of the comparison.
            const uint16_t value = uint16_t(RamByte(command[2] + uint32_t(i)) << 8 |
                                            (i + 1 < count ? RamByte(command[2] + uint32_t(i) + 1) : 0xFF));
            const uint32_t at = uint32_t(offset + i);
            // Command 51 programs and then compares; 56 skips this block and only compares.
            if (command[0] == 51) {
                unlock();
                cycle(0xAAA, 0xA0);
                cycle(at, value);
                duration += FFlash.FinishBusy();
            }
            const uint16_t mask = i + 1 < count ? 0xFFFF : 0xFF00;
            // The first mismatch ends the command, and half-words programmed before it stay
            // programmed.
            if ((FFlash.Read(at) & mask) != (value & mask)) return 10;
        }
        return 0;
    }
    case 52: {
        if (command[1] >= TSimNorFlash::Size) return 7;
        unlock();
        cycle(0xAAA, 0x80);
        unlock();
        // Any offset inside a sector selects it, because the mask rounds down to the sector's
        // start; this relies on the sector size being a power of two.
        cycle(command[1] & ~(TSimNorFlash::SectorSize - 1), 0x30);
        duration += FFlash.FinishBusy();
        return 0;
    }
    default:
        return 1;
    }
}

} // namespace sim
