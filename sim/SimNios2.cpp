/*
 * Plays a debugged soft core as a state machine driven by scans: a capture lets the core run and
 * packs its state into a frame, and an update either moves the debug RAM pointer and passes on a
 * command code, or writes a RAM word. An armed action waits until the command word is written, so
 * a host sends the control frame first and the data after it. FDebug and FInReset decide whether
 * instructions run, and the save slots in FRam carry the registers in and out of debug mode.
 */
#include "sim/SimNios2.h"

namespace sim {

namespace {

constexpr uint32_t cCodeRequest = 0xC5;
constexpr uint32_t cCodeStep = 0x28;
constexpr uint32_t cCodeContinue = 0xA4;
constexpr uint32_t cCodeReset = 0x12;
constexpr uint32_t cCodeBreak = 0x08;

constexpr uint32_t cSlotPc = 30;
constexpr uint32_t cSlotControl = 32;

uint32_t SignExtend16(uint32_t value) {
    return uint32_t(int32_t(int16_t(value & 0xFFFF)));
}

} // namespace

class TSimNios2::TDebugRegister : public TSimDataRegister {
public:
    explicit TDebugRegister(TSimNios2& owner)
        : FOwner(owner) {}
    int Length() const override { return FrameLength; }
    // Capturing has side effects: it runs the core and counts down to the done flag. Both capture
    // forms therefore go through the one CaptureFrame call.
    TBits Capture() override { return CaptureStream().ToBits(); }
    void Update(const TBits& bits) override { UpdateStream(TBitStream(bits)); }
    // A frame is one word: packed without a bit vector.
    TBitStream CaptureStream() override {
        TBitStream bits;
        bits.PushWord(FOwner.CaptureFrame(), FrameLength);
        return bits;
    }
    void UpdateStream(const TBitStream& bits) override { FOwner.UpdateFrame(bits.Word(0, FrameLength)); }

private:
    TSimNios2& FOwner;
};

TSimNios2::TSimNios2(std::string name)
    : TSimDevice(std::move(name), InstructionLength, Idcode) {
    AddRegister(InstructionDebug, std::make_unique<TDebugRegister>(*this));
    // br 0x100; then addi r2,r2,1 and br back to it.
    SetMemoryWord(0, (LoopAddress - 4) << 6 | 0x06);
    SetMemoryWord(LoopAddress, 2u << 27 | 2u << 22 | 1u << 6 | 0x04);
    SetMemoryWord(LoopAddress + 4, 0xFFF8u << 6 | 0x06);
    FControl[4] = 0x4E325346u; // cpuid
}

uint8_t TSimNios2::MemoryByte(uint32_t address) const {
    const auto it = FPages.find(address / PageSize);
    return it == FPages.end() ? 0 : (*it->second)[address % PageSize];
}

void TSimNios2::SetMemoryByte(uint32_t address, uint8_t value) {
    auto& page = FPages[address / PageSize];
    if (!page) page = std::make_unique<std::array<uint8_t, PageSize>>();
    (*page)[address % PageSize] = value;
}

uint32_t TSimNios2::MemoryWord(uint32_t address) const {
    uint32_t word = 0;
    for (uint32_t i = 0; i < 4; ++i)
        word |= uint32_t(MemoryByte(address + i)) << (8 * i);
    return word;
}

void TSimNios2::SetMemoryWord(uint32_t address, uint32_t value) {
    for (uint32_t i = 0; i < 4; ++i)
        SetMemoryByte(address + i, uint8_t(value >> (8 * i)));
}

bool TSimNios2::MonitorPresent() const {
    return DebugRam(0x20) == MonitorEntryWord && DebugRam(0x30) == MonitorMagic;
}

void TSimNios2::ClearDebugRam() {
    FRam.fill(0);
    FDone = false;
    FArmed = TArmed::None;
}

uint64_t TSimNios2::CaptureFrame() {
    if (!FDebug && !FInReset) Run(InstructionsPerScan);
    // After a request sets the count to 2, the first capture leaves 1 and the second reaches 0,
    // showing the flag in its own frame.
    if (FDoneIn > 0 && --FDoneIn == 0) FDone = true;
    uint64_t frame = uint64_t(DebugRam(FPointer)) << 1;
    if (FDebug) frame |= 1ull << 35;
    if (MonitorPresent()) frame |= 1ull << 34;
    if (FInReset) frame |= 1ull << 33;
    if (FDone) frame |= 1;
    return frame;
}

void TSimNios2::UpdateFrame(uint64_t frame) {
    if (frame >> 35 & 1) {
        // The pointer moves before the write, so a host aims one word low. A control frame with
        // the flag, code 0xC5 and address 0x3F0 (0xFC in bits 33..26) arms a request; the next
        // data word lands at 0x3F4, and the one after it at 0x3F8 starts the request.
        FPointer = (FPointer + 4) % DebugRamSize;
        FRam[FPointer / 4] = uint32_t(frame >> 3);
        if (FPointer == CommandWord) CommandWordWritten();
        return;
    }
    const bool flag = (frame >> 34 & 1) != 0;
    if (flag)
        FPointer = uint32_t((frame >> 26 & 0xFF) << 2 | (frame >> 17 & 1) << 10);
    else
        FPointer = (FPointer + 4) % DebugRamSize;
    Command(uint32_t(frame >> 18 & 0xFF), flag);
}

void TSimNios2::Command(uint32_t code, bool flag) {
    switch (code) {
    case cCodeRequest:
        FArmed = TArmed::Request;
        FDone = false;
        break;
    case cCodeStep:
        FArmed = TArmed::Step;
        FDone = false;
        break;
    case cCodeContinue:
        FArmed = TArmed::Continue;
        FDone = false;
        break;
    case cCodeReset:
        FRegs.fill(0);
        FControl[0] = FControl[1] = FControl[2] = FControl[3] = 0;
        FPc = 0;
        FDebug = false;
        FInReset = true;
        FDone = false;
        FArmed = TArmed::None;
        break;
    case cCodeBreak:
        // EnterDebug also ends the reset, so a reset followed by a break leaves the core stopped
        // at 0. In debug mode the break is ignored, as a second save would overwrite slots the
        // host has edited.
        if (flag && !FDebug) EnterDebug();
        break;
    default:
        break;
    }
}

void TSimNios2::EnterDebug() {
    FDebug = true;
    FInReset = false;
    if (!MonitorPresent()) return;
    for (uint32_t n = 0; n < 32; ++n)
        FRam[SaveSlots / 4 + n] = n == cSlotPc ? FPc : FRegs[n];
    for (uint32_t i = 0; i < FControl.size(); ++i)
        FRam[SaveSlots / 4 + cSlotControl + i] = FControl[i];
    FDone = true;
}

void TSimNios2::LeaveDebug() {
    // Host writes to the slots take effect here, which is how registers and the PC are changed. r0
    // is skipped so that it stays 0, slot 30 is the PC and not r30, and cpuid is not loaded.
    for (uint32_t n = 1; n < 32; ++n)
        if (n != cSlotPc) FRegs[n] = FRam[SaveSlots / 4 + n];
    FPc = FRam[SaveSlots / 4 + cSlotPc];
    for (uint32_t i = 0; i < 4; ++i)
        FControl[i] = FRam[SaveSlots / 4 + cSlotControl + i];
    FDebug = false;
}

void TSimNios2::CommandWordWritten() {
    const TArmed armed = FArmed;
    // Disarmed before the checks: one arming serves one write of the command word, even when the
    // monitor is absent.
    FArmed = TArmed::None;
    if (!MonitorPresent() || armed == TArmed::None) return;
    const uint32_t word = FRam[CommandWord / 4];
    switch (armed) {
    case TArmed::Request:
        RunRequest(word);
        FDoneIn = 2;
        break;
    case TArmed::Step:
        if (!FDebug) return;
        // The slots are the working copy, so a step loads them, runs one instruction and saves the
        // result. EnterDebug sets FDone at once, without the two-scan delay of a request.
        LeaveDebug();
        Execute();
        EnterDebug();
        break;
    case TArmed::Continue:
        if (FDebug) LeaveDebug();
        break;
    case TArmed::None:
        break;
    }
}

void TSimNios2::RunRequest(uint32_t word) {
    ++FRequests;
    const uint32_t operation = word & 0x3C;
    const uint32_t size = word >> 6 & 3;
    // Word bits 15..8 land on address bits 9..2, and the mask drops the size bits. For 0x00028008
    // the operation is 8, the size 0, the buffer 0x200 and the count 8 bytes, so two words are
    // read into 0x200 and 0x204.
    const uint32_t buffer = word >> 6 & 0x3FC;
    const uint32_t count = (word >> 16) * 4;
    const uint32_t address = FRam[RequestAddress / 4];
    if (size == 2) {
        if (operation == 8)
            FRam[buffer / 4] = MemoryByte(address);
        else if (operation == 4)
            SetMemoryByte(address, uint8_t(FRam[buffer / 4]));
        return;
    }
    for (uint32_t i = 0; i < count; i += 4) {
        const uint32_t slot = ((buffer + i) % DebugRamSize) / 4;
        if (operation == 8)
            FRam[slot] = MemoryWord(address + i);
        else if (operation == 4)
            SetMemoryWord(address + i, FRam[slot]);
    }
}

void TSimNios2::Run(int count) {
    for (int i = 0; i < count && !FDebug && !FInReset; ++i)
        Execute();
}

bool TSimNios2::Execute() {
    const uint32_t w = MemoryWord(FPc);
    const uint32_t a = w >> 27, b = w >> 22 & 31, op = w & 0x3F;
    const uint32_t imm = w >> 6 & 0xFFFF;
    uint32_t next = FPc + 4;
    switch (op) {
    case 0x04: // addi
        SetReg(b, FRegs[a] + SignExtend16(imm));
        break;
    case 0x14: // ori
        SetReg(b, FRegs[a] | imm);
        break;
    case 0x34: // orhi
        SetReg(b, FRegs[a] | imm << 16);
        break;
    case 0x15: // stw
        SetMemoryWord(FRegs[a] + SignExtend16(imm), FRegs[b]);
        break;
    case 0x17: // ldw
        SetReg(b, MemoryWord(FRegs[a] + SignExtend16(imm)));
        break;
    case 0x06: // br
        next = FPc + 4 + SignExtend16(imm);
        break;
    case 0x01: // jmpi
        next = (FPc & 0xF0000000u) | (w >> 6) << 2;
        break;
    case 0x3A: {
        const uint32_t opx = w >> 11 & 0x3F;
        if (opx == 0x34) { // break: the core stops on it
            // Returns before FPc moves on, so slot 30 gets the break's own address; resuming from
            // there meets the break again unless the word or the slot is changed.
            EnterDebug();
            return false;
        }
        if (opx == 0x31) SetReg(w >> 17 & 31, FRegs[a] + FRegs[b]); // add
        break;
    }
    default:
        break; // not modelled: passed over
    }
    FPc = next;
    return true;
}

} // namespace sim
