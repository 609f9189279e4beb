/*
 * Simulates a MicroBlaze core behind a serial debug port. Byte scans collect a frame and its
 * length, and a command scan starts the transfer: a 6-bit frame selects a debug command, and
 * longer frames that begin with 0x69 carry data for the command selected last. Answers are queued
 * as bits for the read-back register. The scans also serve as the core's clock, since each capture
 * lets it run a few instructions unless it is halted or held in reset. Program instructions and
 * those inserted by the debugger share one interpreter.
 */
#include "sim/SimMicroBlaze.h"

#include <functional>

namespace sim {

namespace {

// 0xFFFC becomes 0xFFFFFFFC, which is -4.
uint32_t SignExtend16(uint32_t value) {
    return uint32_t(int32_t(int16_t(value & 0xFFFF)));
}

// The first bit is the lowest, so 1,0,0,1,0,1,1,0 reads as 0x69. Bits beyond the frame's end count
// as 0.
uint32_t FrameValue(const std::vector<bool>& frame, size_t from, int bits) {
    uint32_t value = 0;
    for (int i = 0; i < bits && from + size_t(i) < frame.size(); ++i)
        value |= uint32_t(frame[from + size_t(i)]) << i;
    return value;
}

} // namespace

// A byte scan's register: the scan's first eight bits are its value.
class TSimMicroBlaze::TByteRegister : public TSimDataRegister {
public:
    // The callback receives the scanned byte, so one class serves both the frame data and the
    // frame length.
    TByteRegister(TSimMicroBlaze& owner, std::function<void(uint32_t)> taken)
        : FOwner(owner)
        , FTaken(std::move(taken)) {}
    int Length() const override { return 9; }
    TBits Capture() override { return CaptureStream().ToBits(); }
    void Update(const TBits& bits) override { UpdateStream(TBitStream(bits)); }
    TBitStream CaptureStream() override {
        FOwner.Scanned();
        TBitStream bits;
        bits.PushFill(false, 9);
        return bits;
    }
    void UpdateStream(const TBitStream& bits) override { FTaken(uint32_t(bits.Word(0, 8))); }

private:
    TSimMicroBlaze& FOwner;
    std::function<void(uint32_t)> FTaken;
};

class TSimMicroBlaze::TCommandRegister : public TSimDataRegister {
public:
    explicit TCommandRegister(TSimMicroBlaze& owner)
        : FOwner(owner) {}
    int Length() const override { return 4; }
    TBits Capture() override { return CaptureStream().ToBits(); }
    void Update(const TBits& bits) override { UpdateStream(TBitStream(bits)); }
    TBitStream CaptureStream() override {
        FOwner.Scanned();
        // Completion is counted in command scans: the scan that brings the counter to 0 already
        // reports done. A stalled transfer starts at 0, so the counter never fires.
        if (FOwner.FDoneIn > 0 && --FOwner.FDoneIn == 0) FOwner.FDone = true;
        TBitStream bits;
        bits.PushWord(FOwner.FDone ? 4 : 0, 4);
        return bits;
    }
    void UpdateStream(const TBitStream& bits) override {
        // Capture comes before update, so the scan that starts a transfer still reports the state
        // of the previous one.
        if ((bits.Word(0, 4) & 7) == 3) FOwner.StartTransfer();
    }

private:
    TSimMicroBlaze& FOwner;
};

class TSimMicroBlaze::TReadBackRegister : public TSimDataRegister {
public:
    explicit TReadBackRegister(TSimMicroBlaze& owner)
        : FOwner(owner) {}
    int Length() const override { return int(FOwner.FLength) + 1; }
    TBits Capture() override {
        FOwner.Scanned();
        // A 10-bit header precedes the reply, and the whole is cut or padded to FLength + 1 bits.
        // The 21 status bits therefore need an FLength of at least 30. Reading leaves FReply in
        // place, so it can be repeated.
        TBits bits = BitsFromWord(0x69, 10);
        bits.insert(bits.end(), FOwner.FReply.begin(), FOwner.FReply.end());
        bits.resize(size_t(Length()), false);
        return bits;
    }

private:
    TSimMicroBlaze& FOwner;
};

TSimMicroBlaze::TSimMicroBlaze(std::string name)
    : TSimDevice(std::move(name), InstructionLength, Idcode) {
    // Bytes pile up in FFrame, lowest bit first, until a transfer takes them.
    AddRegister(InstructionFrameData, std::make_unique<TByteRegister>(*this, [this](uint32_t byte) {
                    for (int i = 0; i < 8; ++i)
                        FFrame.push_back((byte >> i & 1) != 0);
                }));
    AddRegister(InstructionFrameLength,
                std::make_unique<TByteRegister>(*this, [this](uint32_t bits) { FLength = bits; }));
    AddRegister(InstructionCommand, std::make_unique<TCommandRegister>(*this));
    AddRegister(InstructionReadBack, std::make_unique<TReadBackRegister>(*this));
    // brai 0x100; then addik r3,r3,1 and bri back to it.
    SetMemoryWord(0, 0xB8080000u | LoopAddress);
    SetMemoryWord(LoopAddress, 0x30630001u);
    // The offset -4 counts from the branch's own address, which leads back to LoopAddress.
    SetMemoryWord(LoopAddress + 4, 0xB800FFFCu);
}

// Reading an untouched page gives 0 and does not create it.
uint8_t TSimMicroBlaze::MemoryByte(uint32_t address) const {
    const auto it = FPages.find(address / PageSize);
    return it == FPages.end() ? 0 : (*it->second)[address % PageSize];
}

void TSimMicroBlaze::SetMemoryByte(uint32_t address, uint8_t value) {
    auto& page = FPages[address / PageSize];
    // make_unique zeroes the new page, so its unwritten bytes still read 0.
    if (!page) page = std::make_unique<std::array<uint8_t, PageSize>>();
    (*page)[address % PageSize] = value;
}

// Big-endian: the byte at the lowest address becomes bits 24-31.
uint32_t TSimMicroBlaze::MemoryWord(uint32_t address) const {
    uint32_t word = 0;
    for (uint32_t i = 0; i < 4; ++i)
        word = word << 8 | MemoryByte(address + i);
    return word;
}

void TSimMicroBlaze::SetMemoryWord(uint32_t address, uint32_t value) {
    for (uint32_t i = 0; i < 4; ++i)
        SetMemoryByte(address + i, uint8_t(value >> (24 - 8 * i)));
}

void TSimMicroBlaze::Scanned() {
    Run(InstructionsPerScan);
}

// Both flags are tested before each instruction. Unknown opcodes are stepped over, as the result
// of Execute is ignored.
void TSimMicroBlaze::Run(int count) {
    for (int i = 0; i < count && !FHalted && !FInReset; ++i)
        Execute(MemoryWord(FPc), false);
}

// The frame is taken out of FFrame, so the next one starts empty. Its effect is immediate; only
// the done bit comes later, or never when stalled.
void TSimMicroBlaze::StartTransfer() {
    ++FTransfers;
    std::vector<bool> frame = FFrame;
    // Frames arrive in whole bytes, so this drops the surplus: a 6-bit command loses the last two
    // bits of its byte. Missing bits become 0.
    frame.resize(FLength, false);
    FFrame.clear();
    FDone = false;
    FDoneIn = FStalled ? 0 : TransferScans;
    if (FLength == 6) {
        FCommand = FrameValue(frame, 0, 6);
        // The number stays in force, so several data frames can follow one command.
        FCommands.push_back(FCommand);
    } else if (FLength > 8 && FrameValue(frame, 0, 8) == 0x69) {
        DebugCommand(frame);
    }
}

void TSimMicroBlaze::Reply(uint32_t value, int bits, bool mostSignificantFirst) {
    for (int i = 0; i < bits; ++i)
        FReply.push_back((value >> (mostSignificantFirst ? bits - 1 - i : i) & 1) != 0);
}

uint32_t TSimMicroBlaze::StatusRunState() const {
    // A forced state hides the real one, even while the core runs.
    if (FForcedRunState >= 0) return uint32_t(FForcedRunState);
    if (!FHalted) return 0;
    return FAtReset ? 17 : 1;
}

// Bits 0-7 of the frame are the 0x69 marker, so the payload starts at bit 8.
void TSimMicroBlaze::DebugCommand(const std::vector<bool>& frame) {
    switch (FCommand) {
    case 1:
        FStatusLost = false;
        Control(FrameValue(frame, 8, 8));
        break;
    case 2:
        // The program counter wins if both bits are set. The size checks make a short frame select
        // the result.
        FSelect = frame.size() > 16 && frame[16]   ? TSelect::Pc
                  : frame.size() > 15 && frame[15] ? TSelect::Msr
                                                   : TSelect::Result;
        break;
    case 3:
        FReply.clear();
        Reply(FStatusLost ? 0 : 1, 8, false);
        Reply(0, 8, false);
        Reply(FStatusLost ? 0 : StatusRunState(), 5, false);
        break;
    case 4:
        FSelect = TSelect::Result;
        // Each full 32 bits form one instruction, highest bit first, run in frame order; a shorter
        // remainder is ignored. A 72-bit frame holds two.
        for (size_t at = 8; at + 32 <= frame.size(); at += 32) {
            uint32_t word = 0;
            for (size_t i = 0; i < 32; ++i)
                word = word << 1 | uint32_t(frame[at + i]);
            InsertInstruction(word);
        }
        break;
    case 6: {
        const uint32_t value = FSelect == TSelect::Pc ? FPc : FSelect == TSelect::Msr ? FMsr : FResult;
        FReply.clear();
        Reply(value, 32, true);
        Reply(0, 1, false);
        break;
    }
    case 8:
        // Setting bit 17 holds the core in reset with registers cleared and memory kept. A later
        // frame without it releases the core, halted at address 0. Without a preceding reset such
        // a frame does nothing.
        if (frame.size() > 17 && frame[17]) {
            FInReset = true;
            FRegs.fill(0);
            FPc = 0;
            FMsr = 0;
            FImmValid = false;
            FHalted = false;
        } else if (FInReset) {
            FInReset = false;
            FHalted = true;
            FAtReset = true;
            FBranched = false;
        }
        break;
    default:
        break; // 16: the reset's configuration frames
    }
}

// 0x40 halts a running core. On a halted one, 0x50 runs a single instruction from memory, but only
// after an inserted branch has set FBranched, and it uses that flag up. 0x20 without 0x40 resumes.
void TSimMicroBlaze::Control(uint32_t x) {
    const bool wasHalted = FHalted;
    if (x & 0x40) {
        if (!FHalted && !FInReset) {
            FHalted = true;
            FBranched = false;
        } else if (wasHalted && (x & 0x10) && FBranched) {
            FBranched = false;
            FAtReset = false;
            Execute(MemoryWord(FPc), false);
        }
    } else if ((x & 0x20) && FHalted) {
        FHalted = false;
        FAtReset = false;
        FBranched = false;
    }
}

void TSimMicroBlaze::InsertInstruction(uint32_t word) {
    if (!FHalted) return; // a running core takes no inserted words
    Execute(word, true);
}

// Inserted words leave FPc alone unless they branch, so a debugger can run them without losing the
// program's place. The result tells whether the opcode is known.
bool TSimMicroBlaze::Execute(uint32_t w, bool inserted) {
    const uint32_t opcode = w >> 26, rd = w >> 21 & 31, ra = w >> 16 & 31, rb = w >> 11 & 31;
    const uint32_t imm16 = w & 0xFFFF;
    if (opcode == 0x2C) { // imm
        // Holds the upper half for the next instruction only: imm 0x1234 followed by an immediate
        // of 0x5678 gives 0x12345678.
        FImm = imm16;
        FImmValid = true;
        if (!inserted) FPc += 4;
        return true;
    }
    const uint32_t immediate = FImmValid ? (FImm << 16 | imm16) : SignExtend16(imm16);
    // Cleared for every other opcode, even one that takes no immediate.
    FImmValid = false;
    uint32_t next = FPc + 4;
    bool known = true;
    switch (opcode) {
    case 0x2E: { // bri, brai, brli, bralid...
        // The ra field carries flags here: 8 makes the target absolute, 4 saves the branch's own
        // address in rd.
        const bool absolute = (ra & 8) != 0;
        if (ra & 4) SetRegister(int(rd), FPc);
        next = absolute ? immediate : FPc + immediate;
        if (inserted) {
            FPc = next;
            // Lets the next step request in Control run the instruction at the new address.
            FBranched = true;
            return true;
        }
        break;
    }
    case 0x0C: // addik
    case 0x08: // addi
        // FResult keeps the sum for command 6, so an inserted addik with immediate 0 brings out
        // the value of ra.
        FResult = FRegs[ra] + immediate;
        SetRegister(int(rd), FResult);
        break;
    case 0x3A: // lwi
        // Word accesses drop the low two address bits, so 0x1003 reads the word at 0x1000.
        FResult = MemoryWord((FRegs[ra] + immediate) & ~3u);
        SetRegister(int(rd), FResult);
        break;
    case 0x3E: // swi
        SetMemoryWord((FRegs[ra] + immediate) & ~3u, FRegs[rd]);
        break;
    case 0x3C: // sbi
        SetMemoryByte(FRegs[ra] + immediate, uint8_t(FRegs[rd]));
        break;
    case 0x20: // or
        SetRegister(int(rd), FRegs[ra] | FRegs[rb]);
        break;
    default:
        known = false;
        break;
    }
    if (!inserted) FPc = next;
    return known;
}

} // namespace sim
