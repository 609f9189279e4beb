#include "sim/SimMRW3000.h"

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
    TBits Capture() override { return BitsFromWord(FOwner.Control(), 8); }
    void Update(const TBits& bits) override {
        const auto value = static_cast<uint8_t>(WordFromBits(bits));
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
    TBits Capture() override { return BitsFromWord(FOwner.FPc, 32); }
    void Update(const TBits& bits) override { FOwner.Execute(static_cast<uint32_t>(WordFromBits(bits))); }

private:
    TSimMRW3000& FOwner;
};

class TSimMRW3000::TDebugDataRegister : public TSimDataRegister {
public:
    explicit TDebugDataRegister(TSimMRW3000& owner)
        : FOwner(owner) {}
    int Length() const override { return 32; }
    TBits Capture() override { return BitsFromWord(FOwner.FCop0[DebugDataRegister], 32); }
    void Update(const TBits& bits) override {
        FOwner.FCop0[DebugDataRegister] = static_cast<uint32_t>(WordFromBits(bits));
    }

private:
    TSimMRW3000& FOwner;
};

TSimMRW3000::TSimMRW3000(std::string name)
    : TSimDevice(std::move(name), InstructionLength, Idcode) {
    AddRegister(InstructionControl, std::make_unique<TControlRegister>(*this));
    AddRegister(InstructionExecute, std::make_unique<TExecuteRegister>(*this));
    AddRegister(InstructionDebugData, std::make_unique<TDebugDataRegister>(*this));
}

uint8_t TSimMRW3000::MemoryByte(uint32_t address) const {
    const auto it = FPages.find(address / PageSize);
    return it == FPages.end() ? 0 : (*it->second)[address % PageSize];
}

void TSimMRW3000::SetMemoryByte(uint32_t address, uint8_t value) {
    auto& page = FPages[address / PageSize];
    if (!page) page = std::make_unique<std::array<uint8_t, PageSize>>();
    (*page)[address % PageSize] = value;
}

void TSimMRW3000::SetGeneralRegister(int index, uint32_t value) {
    if (index != 0) FRegisters.at(size_t(index)) = value;
}

uint8_t TSimMRW3000::Control() const {
    uint8_t value = FControl;
    if (FHalted) value |= cControlHalted;
    if (FInReset) value |= cControlReset;
    return value;
}

void TSimMRW3000::WriteControl(uint8_t value) {
    FControl = value & (cControlSubstitution | cControlHalt | cControlDebug | 0x40);
    FInReset = (value & cControlReset) != 0;
    if (value & cControlDebug) FHalted = (value & cControlHalt) != 0;
    if (FHalted && (value & cControlStep)) {
        // The core stands in an idle loop: a step moves it on by one instruction.
        ++FSteps;
        FPc += 4;
    }
}

uint32_t TSimMRW3000::ReadWord(uint32_t address) const {
    uint32_t word = 0;
    for (uint32_t i = 0; i < 4; ++i)
        word = (word << 8) | MemoryByte(address + i);
    return word;
}

void TSimMRW3000::WriteWord(uint32_t address, uint32_t value) {
    for (uint32_t i = 0; i < 4; ++i)
        SetMemoryByte(address + i, uint8_t(value >> (24 - 8 * i)));
}

bool TSimMRW3000::LoadStore(uint32_t word) {
    const uint32_t opcode = Field(word, 26, 6);
    const uint32_t base = Field(word, 21, 5);
    const uint32_t rt = Field(word, 16, 5);
    const uint32_t address = FRegisters[base] + uint32_t(int32_t(int16_t(word & 0xFFFF)));
    switch (opcode) {
    case 0x24: // lbu
        SetGeneralRegister(int(rt), MemoryByte(address));
        return true;
    case 0x28: // sb
        SetMemoryByte(address, uint8_t(FRegisters[rt]));
        return true;
    case 0x21: // lh
        if (address % 2) return false;
        SetGeneralRegister(int(rt),
                           uint32_t(int32_t(int16_t((MemoryByte(address) << 8) | MemoryByte(address + 1)))));
        return true;
    case 0x29: // sh
        if (address % 2) return false;
        SetMemoryByte(address, uint8_t(FRegisters[rt] >> 8));
        SetMemoryByte(address + 1, uint8_t(FRegisters[rt]));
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

} // namespace sim
