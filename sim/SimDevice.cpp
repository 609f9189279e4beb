/*
 * Simulates one JTAG device clock edge by clock edge. The rising edge captures or shifts and then
 * moves the TAP; the falling edge drives TDO and carries out updates. Instruction and data scans
 * share one shift stage, a ring in FShift whose next bit out is at FHead. The loaded instruction
 * selects the data register through the bindings, with bypass as the fallback. FCurrent collects
 * the running scan, and at the update it becomes the last IR or DR scan, which subclasses read
 * from InstructionLoaded.
 */
#include "sim/SimDevice.h"

#include <algorithm>
#include <stdexcept>

namespace sim {

TSimValueRegister::TSimValueRegister(int length, TBits captureValue)
    : FLength(length) {
    if (length < 1) throw std::invalid_argument("a data register needs at least one bit");
    SetCaptureValue(captureValue);
    FValue.PushFill(false, length);
}

void TSimValueRegister::SetCaptureValue(const TBits& bits) {
    TBits sized = bits;
    // A shorter value is padded with zeros at the end and a longer one loses its tail, so the
    // capture has the register's exact length.
    sized.resize(FLength);
    FCaptureValue = TBitStream(sized);
}

TSimDevice::TSimDevice(std::string name, int irLength, std::optional<uint32_t> idcode, uint64_t irCapture,
                       uint32_t idcodeOpcode)
    : FName(std::move(name))
    , FIrLength(irLength)
    , FIdcode(idcode)
    , FIrCapture(irCapture)
    , FIdcodeOpcode(idcodeOpcode) {
    if (irLength < 2) throw std::invalid_argument("an instruction register has at least two bits");
    if (idcode) {
        // In IEEE 1149.1 bit 0 of an IDCODE is 1, which tells it from a bypass register, whose
        // capture is 0.
        if ((*idcode & 1) == 0) throw std::invalid_argument("an IDCODE has bit 0 set");
        FIdcodeRegister = &AddRegister(idcodeOpcode, std::make_unique<TSimIdcodeRegister>(*idcode));
    }
    // Has to follow the IDCODE binding, because the reset picks IDCODE only if its register
    // exists.
    ResetInstruction();
}

namespace {
TBits OpcodeBits(uint32_t opcode, int irLength) {
    // The length test comes first because shifting a 32-bit value by 32 or more is undefined. With
    // 6 bits, 0x3F fits and 0x40 is rejected.
    if (irLength < 32 && (opcode >> irLength) != 0)
        throw std::invalid_argument("the opcode does not fit the instruction register");
    return BitsFromWord(opcode, irLength);
}
} // namespace

TSimDataRegister& TSimDevice::AddRegister(uint32_t opcode, std::unique_ptr<TSimDataRegister> reg) {
    return AddRegister(OpcodeBits(opcode, FIrLength), std::move(reg));
}

TSimDataRegister& TSimDevice::AddRegister(const TBits& opcode, std::unique_ptr<TSimDataRegister> reg) {
    TSimDataRegister& ref = *reg;
    // The vector owns the register through a pointer, so the reference stays valid when the vector
    // grows.
    FRegisters.push_back(std::move(reg));
    BindInstruction(opcode, ref);
    return ref;
}

void TSimDevice::BindInstruction(uint32_t opcode, TSimDataRegister& reg) {
    BindInstruction(OpcodeBits(opcode, FIrLength), reg);
}

void TSimDevice::BindInstruction(const TBits& opcode, TSimDataRegister& reg) {
    if (static_cast<int>(opcode.size()) != FIrLength)
        throw std::invalid_argument("the opcode's length differs from the instruction register's");
    // Binding an opcode again replaces its register; the old one stays owned and may serve other
    // opcodes.
    FInstructions[opcode] = &reg;
    // Instruction registers of up to 64 bits are looked up by integer in this second table, so
    // both tables have to change together.
    if (FIrLength <= 64) {
        const uint64_t word = WordFromBits(opcode);
        auto found = std::find_if(FWordInstructions.begin(), FWordInstructions.end(),
                                  [&](const auto& Entry) { return Entry.first == word; });
        if (found != FWordInstructions.end())
            found->second = &reg;
        else
            FWordInstructions.emplace_back(word, &reg);
    }
    // The opcode just bound may be the current instruction, so the selection is renewed.
    SelectRegister();
}

void TSimDevice::ResetInstruction() {
    FStreaming = nullptr;
    // Without an IDCODE register the instruction becomes all ones, the standard BYPASS opcode.
    FInstruction = FIdcodeRegister ? BitsFromWord(FIdcodeOpcode, FIrLength) : TBits(FIrLength, true);
    FInstructionWord = WordFromBits(FInstruction);
    SelectRegister();
}

void TSimDevice::SelectRegister() {
    // Bypass is set first, so an opcode with no binding ends up there.
    FSelected = &FBypass;
    if (FIrLength <= 64) {
        for (const auto& [word, reg] : FWordInstructions)
            if (word == FInstructionWord) FSelected = reg;
        return;
    }
    const auto it = FInstructions.find(FInstruction);
    if (it != FInstructions.end()) FSelected = it->second;
}

void TSimDevice::Capture(TBitStream bits) {
    FShift = std::move(bits);
    FHead = 0;
    FCurrent.Received.Clear();
    FCurrent.Sent.Clear();
    FCurrent.Count = 0;
}

bool TSimDevice::ShiftOne(bool tdi) {
    // The outgoing bit has to be read before its cell is overwritten. A streaming register has
    // already put its bit on FTdo at the falling edge.
    const bool out = FStreaming ? FTdo : FShift.Get(FHead);
    if (FStreaming) FStreaming->StreamIn(tdi);
    // The new bit takes the cell just vacated, which becomes the last in order once the head
    // moves. Cells a b c with x coming in give out a, and the order is then b c x.
    FShift.Set(FHead, tdi);
    FHead = (FHead + 1) % FShift.Size();
    FCurrent.Received.Push(tdi);
    FCurrent.Sent.Push(out);
    return out;
}

TBitStream TSimDevice::ShiftStage() const {
    TBitStream bits;
    bits.PushRange(FShift, FHead, FShift.Size() - FHead);
    bits.PushRange(FShift, 0, FHead);
    return bits;
}

// Does the work of count shift clocks in one call, appends the outgoing bits to out and leaves the
// next one on FTdo. It neither moves the TAP nor calls the streaming functions of a register.
void TSimDevice::ShiftRun(const TBitStream& in, int64_t from, int64_t count, TBitStream& out) {
    const int64_t length = FShift.Size();
    if (count < length && count <= 64) {
        // A few bits: through the ring in place, as single clocks would, in at most two
        // pieces either side of the ring's end.
        const int64_t outStart = out.Size();
        for (int64_t done = 0; done < count;) {
            // With 10 cells, the head at 8 and 5 bits to shift, the pieces are 2 and 3 bits long
            // and the head ends at 3.
            const int piece = int(std::min(count - done, length - FHead));
            // The old bits must be copied out before SetWord puts the new ones in the same cells.
            out.PushRange(FShift, FHead, piece);
            FShift.SetWord(FHead, in.Word(from + done, piece), piece);
            FHead += piece;
            if (FHead == length) FHead = 0;
            done += piece;
        }
        FCurrent.Received.PushRange(in, from, count);
        FCurrent.Sent.PushRange(out, outStart, count);
        FTdo = FShift.Get(FHead);
        return;
    }
    // The stage in shift order followed by the new bits: the first `count` of them leave,
    // the last `length` stay.
    const TBitStream stage = ShiftStage();
    const int64_t outStart = out.Size();
    TBitStream kept;
    // With 4 cells and 10 bits, the 4 old bits leave first, then the first 6 new ones, and the
    // last 4 stay in the stage.
    if (count >= length) {
        out.PushRange(stage, 0, length);
        out.PushRange(in, from, count - length);
        kept.PushRange(in, from + count - length, length);
    } else {
        out.PushRange(stage, 0, count);
        // With 100 cells and 70 bits, 30 old bits move to the front and the 70 new ones follow, so
        // the stage keeps its length.
        kept.PushRange(stage, count, length - count);
        kept.PushRange(in, from, count);
    }
    FCurrent.Received.PushRange(in, from, count);
    FCurrent.Sent.PushRange(out, outStart, count);
    FShift = std::move(kept);
    FHead = 0;
    FTdo = FShift.Get(0);
}

void TSimDevice::RisingEdge(bool tms, bool tdi) {
    // The action belongs to the state the edge leaves; the edge then moves the TAP.
    switch (FTap.State()) {
    case TapState::CaptureIR:
        // An instruction scan uses the ring only, so a streaming register from an earlier data
        // scan must be let go.
        FStreaming = nullptr;
    {
        TBitStream bits;
        bits.PushWord(FIrCapture, std::min(64, FIrLength));
        bits.PushFill(false, FIrLength - 64);
        Capture(std::move(bits));
    }
        break;
    case TapState::CaptureDR: {
        TSimDataRegister& reg = SelectedRegister();
        FStreaming = reg.Streams() ? &reg : nullptr;
        TBitStream bits = reg.CaptureStream();
        // The ring's size is the scan length that the outside sees, so a capture of another size
        // is padded or cut to Length().
        if (bits.Size() != reg.Length()) {
            TBits sized = bits.ToBits();
            sized.resize(reg.Length());
            bits = TBitStream(sized);
        }
        Capture(std::move(bits));
        break;
    }
    case TapState::ShiftIR:
    case TapState::ShiftDR:
        ShiftOne(tdi);
        break;
    case TapState::RunTestIdle:
        // The clock that leaves Run-Test/Idle does not count as an idle clock.
        if (!tms) IdleClock();
        break;
    default:
        break;
    }
    // Moving the TAP comes last, so the switch above acted on the state being left. Each clock
    // that ends in Test-Logic-Reset restores the initial instruction.
    if (FTap.Clock(tms) == TapState::TestLogicReset) ResetInstruction();
}

void TSimDevice::FallingEdge() {
    switch (FTap.State()) {
    case TapState::ShiftIR:
    case TapState::ShiftDR:
        FTdoDriven = true;
        FTdo = FStreaming && FTap.State() == TapState::ShiftDR ? FStreaming->StreamOut() : FShift.Get(FHead);
        return;
    case TapState::UpdateIR:
    {
        // In place: the instruction keeps its length, and its room.
        const TBitStream stage = ShiftStage();
        FInstruction.resize(size_t(stage.Size()));
        for (int64_t i = 0; i < stage.Size(); ++i)
            FInstruction[size_t(i)] = stage.Get(i);
        FInstructionWord = stage.Word(0, int(std::min<int64_t>(64, stage.Size())));
        SelectRegister();
    }
        // Each scan gets the next number, which lets a subclass tell a new scan from one it has
        // handled.
        FCurrent.Count = FLastIr.Count + 1;
        FCurrent.KeepAs(FLastIr);
        // Called last, so an override sees the new instruction, its register already selected and
        // the scan on record.
        InstructionLoaded();
        break;
    case TapState::UpdateDR:
        FStreaming = nullptr;
        SelectedRegister().UpdateStream(ShiftStage());
        FCurrent.Count = FLastDr.Count + 1;
        FCurrent.KeepAs(FLastDr);
        break;
    default:
        break;
    }
    // Only the two shift states return earlier, so TDO is released in every other state.
    FTdoDriven = false;
}

} // namespace sim
