/*
 * Emulates a soft device's debug registers as two JTAG data registers that share one command byte
 * held in the device, and builds a processor core's run control on top. A scan reads through the
 * virtual CaptureRegister and a write ends in UpdateRegister, so a derived model can step in on
 * either access form. The core answers the debug control address itself and hands other addresses
 * down to the plain register store.
 */
#include "sim/SimSoftDevice.h"

namespace sim {

namespace {

// Shifting a 32-bit one by 32 or more is undefined, so such widths skip the mask. At width 8,
// 0x1FF is stored as 0xFF.
uint32_t Masked(uint32_t value, int width) {
    return width >= 32 ? value : value & ((1u << width) - 1);
}

} // namespace

// Under 0x0B: the command scan right after the instruction was loaded, then scans of the
// register it addresses until the instruction is loaded again.
class TSimSoftDevice::TAddressedRegister : public TSimDataRegister {
public:
    explicit TAddressedRegister(TSimSoftDevice& owner)
        : FOwner(owner) {}
    int Length() const override { return FCommandPhase ? 8 : FOwner.RegisterWidth(Address()); }
    TBits Capture() override {
        const int irScans = FOwner.LastIrScan().Count;
        // A changed count of instruction scans means the instruction was loaded again, so this
        // scan carries a command. The phase has to be settled before Length() is used below,
        // because the length depends on it.
        FCommandPhase = irScans != FIrScansSeen;
        FIrScansSeen = irScans;
        if (FCommandPhase) return BitsFromWord(FOwner.FCommand, 8);
        return BitsFromWord(FOwner.CaptureRegister(Address()), Length());
    }
    void Update(const TBits& bits) override {
        if (FCommandPhase) {
            FOwner.FCommand = static_cast<uint8_t>(WordFromBits(bits));
            // From here Length() answers the width of the register just addressed, even before the
            // next Capture.
            FCommandPhase = false;
            return;
        }
        // Bit 0 marks a read, whose shifted-in bits are dropped: command 0x80 writes register 64,
        // 0x81 only reads it.
        if ((FOwner.FCommand & 1) == 0) {
            FOwner.UpdateWideRegister(Address(), WordFromBits(bits));
            ++FOwner.FWriteCount;
        }
    }

private:
    uint8_t Address() const { return FOwner.FCommand >> 1; }

    TSimSoftDevice& FOwner;
    int FIrScansSeen = -1;
    bool FCommandPhase = true;
};

// Under 0x0A: the register that the select byte under 0x0B chose.
class TSimSoftDevice::TIndexedRegister : public TSimDataRegister {
public:
    explicit TIndexedRegister(TSimSoftDevice& owner)
        : FOwner(owner) {}
    int Length() const override { return FOwner.RegisterWidth(Index()); }
    TBits Capture() override { return BitsFromWord(FOwner.CaptureRegister(Index()), Length()); }
    void Update(const TBits& bits) override {
        if ((FOwner.FCommand & 0x80) == 0) return;
        FOwner.UpdateRegister(Index(), static_cast<uint32_t>(WordFromBits(bits)));
        ++FOwner.FWriteCount;
    }

private:
    uint8_t Index() const {
        // Tested before the loop, which would take 0x90 as register 4, since 0x90 & 0x7F is 0x10.
        if (FOwner.FSelectsRegister7 && FOwner.FCommand == 0x90) return 7;
        const uint8_t select = FOwner.FCommand & 0x7F;
        for (uint8_t index = 0; index < 7; ++index)
            if (select == (1u << index)) return index;
        // A select byte with no register bit, or with several such as 0x03, falls back to register
        // 0.
        return 0;
    }

    TSimSoftDevice& FOwner;
};

TSimSoftDevice::TSimSoftDevice(std::string name, uint32_t idcode)
    : TSimDevice(std::move(name), InstructionLength, idcode) {
    AddRegister(InstructionAddress, std::make_unique<TAddressedRegister>(*this));
    AddRegister(InstructionData, std::make_unique<TIndexedRegister>(*this));
}

// A register that was never written reads 0, and the lookup adds no entry for it.
uint32_t TSimSoftDevice::Register(uint8_t address) const {
    const auto it = FValues.find(address);
    return it == FValues.end() ? 0 : it->second;
}

void TSimSoftDevice::SetRegister(uint8_t address, uint32_t value) {
    FValues[address] = Masked(value, RegisterWidth(address));
}

int TSimSoftDevice::RegisterWidth(uint8_t address) const {
    const auto it = FWidths.find(address);
    return it == FWidths.end() ? 8 : it->second;
}

void TSimSoftDevice::SetRegisterWidth(uint8_t address, int width) {
    FWidths[address] = width;
}

TSimSoftCore::TSimSoftCore(std::string name, uint32_t idcode)
    : TSimSoftDevice(std::move(name), idcode) {}

uint32_t TSimSoftCore::CaptureRegister(uint8_t address) {
    if (address != DebugControlAddress) return TSimSoftDevice::CaptureRegister(address);
    // Bits 3 and 5 come from live state, not from the last write, because Stop() changes the halt
    // state without touching the stored value.
    uint32_t value = Register(address) & ~0x28u;
    if (FHalted) value |= 0x08;
    if (FInReset) value |= 0x20;
    return value;
}

void TSimSoftCore::UpdateRegister(uint8_t address, uint32_t value) {
    if (address != DebugControlAddress) {
        TSimSoftDevice::UpdateRegister(address, value);
        return;
    }
    TSimSoftDevice::UpdateRegister(address, value & ~0x02u);
    const bool wasHalted = FHalted;
    FInReset = (value & 0x20) != 0;
    if (FInReset) ResetApplied();
    // The halt bit counts only together with bit 4: 0x14 halts, 0x10 runs, and 0x04 alone leaves
    // the state as it was.
    if (value & 0x10) FHalted = (value & 0x04) != 0;
    // Needs the state from before this write, so that repeating a run command on a running core
    // does not release it again.
    if (wasHalted && !FHalted && !FInReset) Released();
    if (!FHalted || (value & 0x02) == 0) return;
    ++FSteps;
    if (value & 0x01) ++FSubstitutionRuns;
}

} // namespace sim
