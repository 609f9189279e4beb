#include "sim/SimDevice.h"

#include <stdexcept>

namespace sim {

TSimValueRegister::TSimValueRegister(int length, TBits captureValue)
    : FLength(length) {
    if (length < 1) throw std::invalid_argument("a data register needs at least one bit");
    SetCaptureValue(std::move(captureValue));
    FValue = TBits(length);
}

void TSimValueRegister::SetCaptureValue(TBits bits) {
    bits.resize(FLength);
    FCaptureValue = std::move(bits);
}

TSimDevice::TSimDevice(std::string name, int irLength, std::optional<uint32_t> idcode, uint64_t irCapture,
                       uint32_t idcodeOpcode)
    : FName(std::move(name))
    , FIrLength(irLength)
    , FIdcode(idcode)
    , FIrCapture(irCapture)
    , FIdcodeOpcode(idcodeOpcode) {
    if (irLength < 2 || irLength > 32)
        throw std::invalid_argument("instruction register length must lie between 2 and 32 bits");
    if (idcode) {
        if ((*idcode & 1) == 0) throw std::invalid_argument("an IDCODE has bit 0 set");
        FIdcodeRegister = &AddRegister(idcodeOpcode, std::make_unique<TSimIdcodeRegister>(*idcode));
    }
    ResetInstruction();
}

TSimDataRegister& TSimDevice::AddRegister(uint32_t opcode, std::unique_ptr<TSimDataRegister> reg) {
    TSimDataRegister& ref = *reg;
    FRegisters.push_back(std::move(reg));
    BindInstruction(opcode, ref);
    return ref;
}

void TSimDevice::BindInstruction(uint32_t opcode, TSimDataRegister& reg) {
    FInstructions[opcode] = &reg;
}

void TSimDevice::ResetInstruction() {
    const uint32_t allOnes = FIrLength >= 32 ? 0xFFFFFFFFu : (1u << FIrLength) - 1;
    FInstruction = FIdcodeRegister ? FIdcodeOpcode : allOnes;
}

TSimDataRegister& TSimDevice::SelectedRegister() {
    const auto it = FInstructions.find(FInstruction);
    return it == FInstructions.end() ? static_cast<TSimDataRegister&>(FBypass) : *it->second;
}

void TSimDevice::Capture(const TBits& bits) {
    FShift = bits;
    FHead = 0;
    FCurrent = TSimScanRecord{};
}

bool TSimDevice::ShiftOne(bool tdi) {
    const bool out = FShift[FHead];
    FShift[FHead] = tdi;
    FHead = (FHead + 1) % FShift.size();
    FCurrent.Received.push_back(tdi);
    FCurrent.Sent.push_back(out);
    return out;
}

TBits TSimDevice::ShiftStage() const {
    TBits bits(FShift.size());
    for (size_t i = 0; i < FShift.size(); ++i)
        bits[i] = FShift[(FHead + i) % FShift.size()];
    return bits;
}

void TSimDevice::RisingEdge(bool tms, bool tdi) {
    // The action belongs to the state the edge leaves; the edge then moves the TAP.
    switch (FTap.State()) {
    case TapState::CaptureIR:
        Capture(BitsFromWord(FIrCapture, FIrLength));
        break;
    case TapState::CaptureDR: {
        TSimDataRegister& reg = SelectedRegister();
        TBits bits = reg.Capture();
        bits.resize(reg.Length());
        Capture(bits);
        break;
    }
    case TapState::ShiftIR:
    case TapState::ShiftDR:
        ShiftOne(tdi);
        break;
    default:
        break;
    }
    if (FTap.Clock(tms) == TapState::TestLogicReset) ResetInstruction();
}

void TSimDevice::FallingEdge() {
    switch (FTap.State()) {
    case TapState::ShiftIR:
    case TapState::ShiftDR:
        FTdoDriven = true;
        FTdo = FShift[FHead];
        return;
    case TapState::UpdateIR:
        FInstruction = static_cast<uint32_t>(WordFromBits(ShiftStage()));
        FCurrent.Count = FLastIr.Count + 1;
        FLastIr = std::move(FCurrent);
        FCurrent = TSimScanRecord{};
        break;
    case TapState::UpdateDR:
        SelectedRegister().Update(ShiftStage());
        FCurrent.Count = FLastDr.Count + 1;
        FLastDr = std::move(FCurrent);
        FCurrent = TSimScanRecord{};
        break;
    default:
        break;
    }
    FTdoDriven = false;
}

} // namespace sim
