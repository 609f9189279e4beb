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
constexpr uint8_t cAcc = 0xE0;
constexpr uint8_t cPsw = 0xD0;
constexpr uint8_t cRomSize = 0x8F;

} // namespace

TSimMRW51::TSimMRW51(TVariant variant)
    : TSimKorvo8Core(NameOf(variant), IdcodeOf(variant), 0x44, 8)
    , FVariant(variant) {
    SetRegisterWidth(0x42, 16);
    SetRegisterWidth(0x43, 24);
    ResetCore();
}

uint8_t TSimMRW51::Direct(uint8_t address) const {
    const uint8_t value = address < 0x80 ? FRam[address] : FSfr[address & 0x7F];
    return uint8_t(Faulty(address, FaultyCell(address, value)));
}

void TSimMRW51::SetDirect(uint8_t address, uint8_t value) {
    value = FaultyCell(address, value);
    if (address < 0x80)
        FRam[address] = value;
    else
        FSfr[address & 0x7F] = value;
}

bool TSimMRW51::Bit(uint8_t bit) const {
    const uint8_t address = bit < 0x80 ? uint8_t(0x20 + (bit >> 3)) : uint8_t(bit & 0xF8);
    return (Direct(address) >> (bit & 7)) & 1;
}

void TSimMRW51::SetBit(uint8_t bit, bool value) {
    const uint8_t address = bit < 0x80 ? uint8_t(0x20 + (bit >> 3)) : uint8_t(bit & 0xF8);
    const auto mask = uint8_t(1u << (bit & 7));
    const uint8_t old = address < 0x80 ? FRam[address] : FSfr[address & 0x7F];
    SetDirect(address, value ? uint8_t(old | mask) : uint8_t(old & ~mask));
}

void TSimMRW51::Execute(uint8_t b0, uint8_t b1, uint8_t b2, bool inProgram) {
    int length = 1;
    bool jumped = false;
    if (b0 >= 0xE8 && b0 <= 0xEF) { // MOV A,Rn
        SetDirect(cAcc, Direct(RegisterAddress(b0 - 0xE8)));
    } else if (b0 >= 0x78 && b0 <= 0x7F) { // MOV Rn,#v
        SetDirect(RegisterAddress(b0 - 0x78), b1);
        length = 2;
    } else {
        switch (b0) {
        case 0xE5:
            SetDirect(cAcc, Direct(b1));
            length = 2;
            break;
        case 0x75:
            SetDirect(b1, b2);
            length = 3;
            break;
        case 0xA2: {
            const uint8_t psw = Direct(cPsw);
            SetDirect(cPsw, Bit(b1) ? uint8_t(psw | 0x80) : uint8_t(psw & 0x7F));
            length = 2;
            break;
        }
        case 0xD2:
        case 0xC2:
            SetBit(b1, b0 == 0xD2);
            length = 2;
            break;
        case 0xE6:
            SetDirect(cAcc, FaultyCell(Direct(RegisterAddress(0)), FRam[Direct(RegisterAddress(0))]));
            break;
        case 0xF6: {
            const uint8_t at = Direct(RegisterAddress(0));
            FRam[at] = FaultyCell(at, Direct(cAcc));
            break;
        }
        case 0x02:
            FPc = uint16_t(b1 << 8 | b2);
            jumped = true;
            break;
        case 0x80:
            FPc = uint16_t(FPc + 2 + int8_t(b1));
            jumped = true;
            break;
        case 0x04:
            SetDirect(cAcc, uint8_t(Direct(cAcc) + 1));
            break;
        case 0x05:
            SetDirect(b1, uint8_t(Direct(b1) + 1));
            length = 2;
            break;
        case 0x74:
            SetDirect(cAcc, b1);
            length = 2;
            break;
        default:
            break;
        }
    }
    if (inProgram && !jumped) FPc = uint16_t(FPc + length);
}

void TSimMRW51::ExecuteSubstituted() {
    const uint32_t word = Register(0x43);
    Execute(uint8_t(word >> 16), uint8_t(word >> 8), uint8_t(word), false);
}

bool TSimMRW51::RunsInternal() const {
    return FVariant == MRW51 && (Register(DebugControlAddress) & 0x40) != 0;
}

uint8_t TSimMRW51::Fetch(uint16_t address) const {
    return RunsInternal() ? FInternalProgram[address] : FExternalProgram[address];
}

bool TSimMRW51::ExecuteProgramInstruction() {
    const uint8_t opcode = Fetch(FPc);
    if (opcode == cBreakpoint) return false;
    Execute(opcode, Fetch(uint16_t(FPc + 1)), Fetch(uint16_t(FPc + 2)), true);
    return true;
}

void TSimMRW51::ResetCore() {
    FPc = 0;
    FSfr[0x81 & 0x7F] = 0x07;
    FSfr[cPsw & 0x7F] = 0;
    FSfr[cRomSize & 0x7F] = 0x10;
}

uint32_t TSimMRW51::PortRead(uint32_t mode, uint32_t address) {
    const auto at = uint16_t(address);
    switch (mode) {
    case 12:
        return FVariant == MRW51 ? FInternalProgram[at] : 0;
    case 4:
        return FExternalProgram[at];
    case 5:
        return FaultyCell(0x10000u + at, FExternalData[at]);
    default:
        return 0;
    }
}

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
        FExternalData[at] = FaultyCell(0x10000u + at, uint8_t(value));
        break;
    default:
        break;
    }
}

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
