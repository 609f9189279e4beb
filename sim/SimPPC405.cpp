/*
 * Simulates a PowerPC core that is stopped, stepped and fed instructions through scan frames, with
 * the configuration logic around it. A capture of a frame register first lets a running core
 * execute a few instructions; the update then stores debug data, controls the core or injects one
 * instruction. Program words and injected words share Execute, which treats the PC differently for
 * the two. FDbdr is the mailbox between both sides: a host reads a general register by injecting
 * an mtspr to SPR 0x3F3 and scanning the debug data register, and writes one by the reverse route
 * with mfspr.
 */
#include "sim/SimPPC405.h"

namespace sim {

namespace {

constexpr uint32_t cSprDebugData = 0x3F3;
constexpr uint32_t cSprLink = 8;
constexpr uint32_t cSprTimeBaseLowRead = 268;
constexpr uint32_t cSprTimeBaseHighRead = 269;
constexpr uint32_t cSprTimeBaseLowWrite = 0x11C;
constexpr uint32_t cSprTimeBaseHighWrite = 0x11D;
constexpr uint32_t cMsrMask = 0x020EFF30u;
constexpr int cTickInstructions = 16;

// WriteOneToClear drops the bits written as 1; ReadOnly ignores a write without counting it as
// refused.
enum TSprAccess { ReadWrite, WriteOneToClear, ReadOnly };

// Mask is applied when a ReadWrite register is written; Reset is stored as it stands.
struct TSprDefinition {
    uint32_t Number;
    uint32_t Mask;
    uint32_t Reset;
    TSprAccess Access;
};

// The core's special-purpose registers with their implemented bits.
constexpr TSprDefinition cSprs[] = {
    {0x3B3, 0x03F30F1E, 0x00700000, ReadWrite},       // CCR0
    {9, 0xFFFFFFFF, 0, ReadWrite},                    // CTR
    {0x3F6, 0xFFFFFFFF, 0, ReadWrite},                // DAC1
    {0x3F7, 0xFFFFFFFF, 0, ReadWrite},                // DAC2
    {0x3F2, 0xFFFFC001, 0, ReadWrite},                // DBCR0
    {0x3BD, 0xFFCFFF00, 0, ReadWrite},                // DBCR1
    {0x3F0, 0xFFFC0300, 0, WriteOneToClear},          // DBSR
    {0x3FA, 0xFFFFFFFF, 0, ReadWrite},                // DCCR
    {0x3BA, 0xFFFFFFFF, 0, ReadWrite},                // DCWR
    {0x3D5, 0xFFFFFFFF, 0, ReadWrite},                // DEAR
    {0x3B6, 0xFFFFFFFF, 0, ReadWrite},                // DVC1
    {0x3B7, 0xFFFFFFFF, 0, ReadWrite},                // DVC2
    {0x3D4, 0x8FCC8000, 0, ReadWrite},                // ESR
    {0x3D6, 0xFFFF0000, 0, ReadWrite},                // EVPR
    {0x3F4, 0xFFFFFFFC, 0, ReadWrite},                // IAC1
    {0x3F5, 0xFFFFFFFC, 0, ReadWrite},                // IAC2
    {0x3B4, 0xFFFFFFFC, 0, ReadWrite},                // IAC3
    {0x3B5, 0xFFFFFFFC, 0, ReadWrite},                // IAC4
    {0x3FB, 0xFFFFFFFF, 0, ReadWrite},                // ICCR
    {0x3D3, 0xFFFFFFFF, 0, ReadOnly},                 // ICDBDR
    {cSprLink, 0xFFFFFFFF, 0, ReadWrite},             // LR
    {0x3B1, 0x000000FF, 0, ReadWrite},                // PID
    {0x3DB, 0xFFFFFFFF, 0, ReadWrite},                // PIT
    {0x11F, 0xFFFFFFFF, 0, ReadOnly},                 // PVR
    {0x3B9, 0xFFFFFFFF, 0xFFFFFFFF, ReadWrite},       // SGR
    {0x3BB, 0xFFFFFFFF, 0, ReadWrite},                // SLER
    {0x110, 0xFFFFFFFF, 0, ReadWrite},                // SPRG0..3
    {0x111, 0xFFFFFFFF, 0, ReadWrite},                //
    {0x112, 0xFFFFFFFF, 0, ReadWrite},                //
    {0x113, 0xFFFFFFFF, 0, ReadWrite},                //
    {0x114, 0xFFFFFFFF, 0, ReadWrite},                // SPRG4..7, written here, read at 0x104..
    {0x115, 0xFFFFFFFF, 0, ReadWrite},                //
    {0x116, 0xFFFFFFFF, 0, ReadWrite},                //
    {0x117, 0xFFFFFFFF, 0, ReadWrite},                //
    {0x1A, 0xFFFFFFFC, 0, ReadWrite},                 // SRR0
    {0x1B, cMsrMask, 0, ReadWrite},                   // SRR1
    {0x3DE, 0xFFFFFFFC, 0, ReadWrite},                // SRR2
    {0x3DF, cMsrMask, 0, ReadWrite},                  // SRR3
    {0x3BC, 0xFFFFFFFF, 0, ReadWrite},                // SU0R
    {0x3DA, 0xFFC00000, 0, ReadWrite},                // TCR
    {0x3D8, 0xFC000000, 0xFC000000, WriteOneToClear}, // TSR
    {0x100, 0xFFFFFFFF, 0, ReadWrite},                // USPRG0
    {1, 0xE000007F, 0, ReadWrite},                    // XER
    {0x3B0, 0xFFFFFFFF, 0, ReadWrite},                // ZPR
};

const TSprDefinition* FindSpr(uint32_t number) {
    for (const TSprDefinition& spr : cSprs)
        if (spr.Number == number) return &spr;
    return nullptr;
}

// Bits count from the least significant, and width must stay below 32 for the shift. In 0x38630001
// (addi r3,r3,1) Field(word, 21, 5) is 3.
uint32_t Field(uint32_t word, int low, int width) {
    return (word >> low) & ((1u << width) - 1);
}

// The SPR number of mfspr/mtspr, whose two five-bit halves are swapped in the word.
uint32_t SprField(uint32_t word) {
    // SPR 0x3F3 is encoded with 0x13 at bit 16 and 0x1F at bit 11: 0x13 | 0x1F << 5 = 0x3F3.
    return Field(word, 16, 5) | Field(word, 11, 5) << 5;
}

int32_t SignExtend(uint32_t value, int bits) {
    // Flipping the sign bit and then subtracting it spreads it upward: with 26 bits, 0x03FFFFF8
    // becomes 0x01FFFFF8, then 0xFFFFFFF8, which is -8. Bits above the sign must be clear on
    // entry.
    const uint32_t sign = 1u << (bits - 1);
    return int32_t((value ^ sign) - sign);
}

} // namespace

// The three 33-bit frames of the debug port.
class TSimPPC405::TFrameRegister : public TSimDataRegister {
public:
    TFrameRegister(TSimPPC405& owner, uint32_t instruction)
        : FOwner(owner)
        , FInstruction(instruction) {}
    int Length() const override { return 33; }
    TBits Capture() override {
        // Runs before the value is taken, so what the program does in this tick, such as reaching
        // a trap, shows in this capture.
        FOwner.Tick();
        switch (FInstruction) {
        case InstructionDebugData:
            return BitsFromWord(FOwner.FDbdr, 33);
        case InstructionDebugControl:
            return BitsFromWord(FOwner.FStopped ? 1u : 0u, 33);
        default:
            return BitsFromWord(0, 33);
        }
    }
    void Update(const TBits& bits) override {
        const uint64_t frame = WordFromBits(bits);
        // Bit 32 marks a frame that acts. With it clear a scan just reads, so a host can poll the
        // stop flag or fetch FDbdr without writing anything.
        if (!(frame >> 32 & 1)) return;
        const auto value = static_cast<uint32_t>(frame);
        switch (FInstruction) {
        case InstructionDebugData:
            FOwner.FDbdr = value;
            break;
        case InstructionDebugControl:
            FOwner.WriteControl(value);
            break;
        default:
            // Injection needs a stopped core; a word sent to a running one is dropped and counted.
            if (FOwner.FStopped)
                FOwner.Execute(value, true);
            else
                ++FOwner.FRefused;
        }
    }

private:
    TSimPPC405& FOwner;
    uint32_t FInstruction;
};

// Takes the clear's run of one-bits; long enough for the longest device's run, so that
// the ones left in it count the run.
class TSimPPC405::TClearRegister : public TSimDataRegister {
public:
    explicit TClearRegister(TSimPPC405& owner)
        : FOwner(owner) {}
    int Length() const override { return 4096; }
    TBits Capture() override { return TBits(size_t(Length()), false); }
    void Update(const TBits& bits) override {
        // Counts ones wherever they stand in the register. A scan of zeros also disarms a clear
        // armed earlier.
        int ones = 0;
        for (bool bit : bits)
            ones += bit ? 1 : 0;
        FOwner.FLastClearLength = ones;
        FOwner.FClearArmed = ones > 0;
    }

private:
    TSimPPC405& FOwner;
};

TSimPPC405::TSimPPC405(std::string name)
    : TSimDevice(std::move(name), InstructionLength, std::nullopt) {
    AddRegister(InstructionExecute, std::make_unique<TFrameRegister>(*this, InstructionExecute));
    AddRegister(InstructionDebugData, std::make_unique<TFrameRegister>(*this, InstructionDebugData));
    AddRegister(InstructionDebugControl, std::make_unique<TFrameRegister>(*this, InstructionDebugControl));
    // Kept so that InstructionLoaded can refresh the value this register captures.
    FStatus = &static_cast<TSimValueRegister&>(
        AddRegister(InstructionStatus, std::make_unique<TSimValueRegister>(32)));
    auto& user = static_cast<TSimValueRegister&>(
        AddRegister(InstructionUserCode, std::make_unique<TSimValueRegister>(32)));
    user.SetCaptureValue(BitsFromWord(UserCode, 32));
    AddRegister(InstructionClearBits, std::make_unique<TClearRegister>(*this));
    for (const TSprDefinition& spr : cSprs)
        FSpr[spr.Number] = spr.Reset;
    // Must follow the loop above, which has just stored the table's 0 for this register.
    FSpr[0x11F] = ProcessorVersion;
    // The reset vector branches to a loop that counts r3 and stores it.
    SetMemoryWord(ResetVector, 0x48000002u | LoopAddress);        // ba 0x100
    SetMemoryWord(LoopAddress, 0x38630001u);                      // addi r3,r3,1
    SetMemoryWord(LoopAddress + 4, 0x90600000u | CounterAddress); // stw r3,0x200(0)
    // The branch at 0x108 goes to 0x108 - 8 = 0x100.
    SetMemoryWord(LoopAddress + 8, 0x4BFFFFF8u);                  // b -8
}

void TSimPPC405::InstructionLoaded() {
    Tick();
    const uint32_t instruction = Instruction();
    // The clear needs two steps in order: a scan with ones into the clear register, then this
    // instruction. The arming is used up, so loading the instruction again clears nothing more.
    // Just the configured flag falls; the core's registers and memory stay.
    if (instruction == InstructionClear && FClearArmed) {
        FClearArmed = false;
        FConfigured = false;
        ++FClears;
    }
    // The value is worked out as the instruction is loaded, after the clear above, so it reflects
    // a clear done before this load.
    if (instruction == InstructionStatus)
        FStatus->SetCaptureValue(BitsFromWord((FConfigured ? StatusConfigured : 0) | 0x1000u, 32));
}

uint8_t TSimPPC405::MemoryByte(uint32_t address) const {
    const auto it = FPages.find(address / PageSize);
    return it == FPages.end() ? 0 : (*it->second)[address % PageSize];
}

void TSimPPC405::SetMemoryByte(uint32_t address, uint8_t value) {
    auto& page = FPages[address / PageSize];
    if (!page) page = std::make_unique<std::array<uint8_t, PageSize>>();
    (*page)[address % PageSize] = value;
}

uint32_t TSimPPC405::MemoryWord(uint32_t address) const {
    uint32_t word = 0;
    // Big-endian, a byte at a time, so an unaligned address or one crossing a page works too.
    for (uint32_t i = 0; i < 4; ++i)
        word = word << 8 | MemoryByte(address + i);
    return word;
}

void TSimPPC405::SetMemoryWord(uint32_t address, uint32_t value) {
    for (uint32_t i = 0; i < 4; ++i)
        SetMemoryByte(address + i, uint8_t(value >> (24 - 8 * i)));
}

// Gives the stored value with no side effects; ReadSpr is the path that serves FDbdr and the time
// base and counts refusals.
uint32_t TSimPPC405::Spr(uint32_t number) const {
    const auto it = FSpr.find(number);
    return it == FSpr.end() ? 0 : it->second;
}

uint32_t TSimPPC405::ReadSpr(uint32_t number) {
    if (number == cSprDebugData) return FDbdr;
    if (number == cSprTimeBaseLowRead) return FTbl;
    if (number == cSprTimeBaseHighRead) return FTbu;
    // SPRG4..7 read through their user-mode numbers.
    if (number >= 0x104 && number <= 0x107) return Spr(number + 0x10);
    if (!FindSpr(number)) {
        ++FRefused;
        return 0;
    }
    return Spr(number);
}

void TSimPPC405::WriteSpr(uint32_t number, uint32_t value) {
    if (number == cSprDebugData) {
        FDbdr = value;
        return;
    }
    if (number == cSprTimeBaseLowWrite) {
        FTbl = value;
        return;
    }
    if (number == cSprTimeBaseHighWrite) {
        FTbu = value;
        return;
    }
    // 0x104 to 0x107 are not in the table, so SPRG4..7 can be read through them but a write there
    // is refused.
    const TSprDefinition* spr = FindSpr(number);
    if (!spr) {
        ++FRefused;
        return;
    }
    switch (spr->Access) {
    case ReadWrite:
        FSpr[number] = value & spr->Mask;
        break;
    case WriteOneToClear:
        // Writing 0x80000000 over a stored 0xFC000000 leaves 0x7C000000.
        FSpr[number] &= ~value;
        break;
    case ReadOnly:
        break;
    }
}

void TSimPPC405::Tick() {
    for (int i = 0; i < cTickInstructions && !FStopped; ++i)
        StepProgram();
}

void TSimPPC405::WriteControl(uint32_t word) {
    // The top bit selects the meaning. Set, 0x82000000 stops the core, 0xA0000000 steps a stopped
    // one, and 0xA2000000 stops and then steps, as the stop is tested first. Clear, 0x00800000
    // lets the core run.
    if (word & 0x80000000u) {
        if (word & 0x02000000u) FStopped = true;
        if ((word & 0x20000000u) && FStopped) StepProgram();
        return;
    }
    if (word & 0x00800000u) FStopped = false;
}

bool TSimPPC405::StepProgram() {
    const uint32_t word = MemoryWord(FPc);
    // The trap word stops the core with FPc still on it and FExecuted unchanged, so resuming stops
    // here again until the word or the PC is changed.
    if (word == 0x7FE00008u) {
        FStopped = true;
        return true;
    }
    Execute(word, false);
    return false;
}

void TSimPPC405::Execute(uint32_t word, bool injected) {
    ++FExecuted;
    const uint32_t rd = Field(word, 21, 5);
    const uint32_t ra = Field(word, 16, 5);
    const uint32_t rb = Field(word, 11, 5);
    const uint32_t ui = word & 0xFFFF;
    const uint32_t si = uint32_t(SignExtend(ui, 16));
    // In addi, addis and the loads and stores, a register field of 0 means the value 0 and not r0,
    // which is how the start-up loop stores to an absolute address.
    const uint32_t base = ra == 0 ? 0 : FGpr[ra];
    uint32_t next = FPc + 4;
    bool known = true;
    switch (word >> 26) {
    case 14: // addi
        FGpr[rd] = base + si;
        break;
    case 15: // addis
        FGpr[rd] = base + (ui << 16);
        break;
    case 24: // ori
        // Here ra is the target and the rd field names the source, as in the or case below.
        FGpr[ra] = FGpr[rd] | ui;
        break;
    case 18: { // b, ba, bl
        const uint32_t offset = uint32_t(SignExtend(word & 0x03FFFFFCu, 26));
        if (word & 1) FSpr[cSprLink] = FPc + 4;
        next = (word & 2) ? offset : FPc + offset;
        // An injected word leaves FPc alone at the end of the method, so an injected branch is how
        // a host sets where the core resumes.
        if (injected) FPc = next;
        break;
    }
    case 19:
        switch (Field(word, 1, 10)) {
        case 16: { // bclr, taken always (blr)
            // Read before the link bit below overwrites LR with the return address.
            const uint32_t target = Spr(cSprLink) & ~3u;
            if (word & 1) FSpr[cSprLink] = FPc + 4;
            next = target;
            if (injected) FPc = next;
            break;
        }
        case 150: // isync
            break;
        default:
            known = false;
        }
        break;
    case 31:
        switch (Field(word, 1, 10)) {
        case 4: // tw: a trap fed through the port does nothing
            break;
        case 339: // mfspr
            FGpr[rd] = ReadSpr(SprField(word));
            break;
        case 467: // mtspr
            WriteSpr(SprField(word), FGpr[rd]);
            break;
        case 371: // mftb
            FGpr[rd] = ReadSpr(SprField(word));
            break;
        case 83: // mfmsr
            FGpr[rd] = FMsr;
            break;
        case 146: // mtmsr
            FMsr = FGpr[rd] & cMsrMask;
            break;
        case 19: // mfcr
            FGpr[rd] = FCr;
            break;
        case 144: { // mtcrf
            const uint32_t fields = Field(word, 12, 8);
            for (int f = 0; f < 8; ++f)
                if (fields & (0x80u >> f)) {
                    // Field 0 is the top nibble: a selection of 0x81 takes the bits under
                    // 0xF0000000 and 0x0000000F from rd and keeps the rest of FCr.
                    const uint32_t mask = 0xF0000000u >> (4 * f);
                    FCr = (FCr & ~mask) | (FGpr[rd] & mask);
                }
            break;
        }
        case 598: // sync
            break;
        case 266: // add
            FGpr[rd] = FGpr[ra] + FGpr[rb];
            break;
        case 444: // or
            FGpr[ra] = FGpr[rd] | FGpr[rb];
            break;
        default:
            known = false;
        }
        break;
    case 32: // lwz
    case 33: // lwzu
        FGpr[rd] = MemoryWord(base + si);
        if (word >> 26 == 33) FGpr[ra] = base + si;
        break;
    case 34: // lbz
    case 35: // lbzu
        FGpr[rd] = MemoryByte(base + si);
        if (word >> 26 == 35) FGpr[ra] = base + si;
        break;
    case 36: // stw
    case 37: // stwu
        // Stored before ra is updated, so stwu r1,-16(r1) saves the old r1 at the new address.
        SetMemoryWord(base + si, FGpr[rd]);
        if (word >> 26 == 37) FGpr[ra] = base + si;
        break;
    case 38: // stb
    case 39: // stbu
        SetMemoryByte(base + si, uint8_t(FGpr[rd]));
        if (word >> 26 == 39) FGpr[ra] = base + si;
        break;
    default:
        known = false;
    }
    // An unknown word changes no register or memory, and a running program passes over it.
    if (!known) ++FRefused;
    if (!injected) FPc = next;
}

std::unique_ptr<TSimDevice> CreatePowerPCDevice(const std::string& name) {
    // The name must match exactly; any other gives null.
    if (name == "PPC405") return std::make_unique<TSimPPC405>(name);
    return nullptr;
}

} // namespace sim
