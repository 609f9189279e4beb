/*
 * Carries the debug work the 8-bit cores share: memory port scans, steps and free running all end
 * in the virtual functions a core supplies. A write to the mode register opens or closes the port,
 * whose scans then use the shared mode and address. A write to the debug control register can
 * execute one instruction, and an instruction-register load runs up to InstructionsPerAccess more
 * unless the core is halted or in reset.
 */
#include "sim/SimKorvo8Core.h"

namespace sim {

class TSimKorvo8Core::TMemoryPort : public TSimDataRegister {
public:
    explicit TMemoryPort(TSimKorvo8Core& owner)
        : FOwner(owner) {}
    int Length() const override { return FOwner.FPortWidth; }
    TBits Capture() override {
        const uint32_t mode = FOwner.FPortMode;
        return BitsFromWord(mode ? FOwner.PortRead(mode, FOwner.FPortAddress) : 0, Length());
    }
    void Update(const TBits& bits) override {
        const uint32_t mode = FOwner.FPortMode;
        if (mode == 0) return;
        FOwner.PortWrite(mode, FOwner.FPortAddress, static_cast<uint32_t>(WordFromBits(bits)));
        // Read scans pass here too, so the address moves on once per scan in either direction; the
        // capture leaves it alone.
        ++FOwner.FPortAddress;
    }

private:
    TSimKorvo8Core& FOwner;
};

TSimKorvo8Core::TSimKorvo8Core(std::string name, uint32_t idcode, uint8_t modeAddress, int portWidth)
    : TSimSoftCore(std::move(name), idcode)
    , FModeAddress(modeAddress)
    , FPortWidth(portWidth) {
    AddRegister(InstructionMemoryPort, std::make_unique<TMemoryPort>(*this));
}

void TSimKorvo8Core::SetStuckRegisterBit(int reg, int bit, bool value) {
    // A bit outside 0..31 stores -1 as the register, which also keeps Faulty from shifting by that
    // bit number.
    FStuckRegister = bit >= 0 && bit < 32 ? reg : -1;
    FStuckRegisterBit = bit;
    FStuckRegisterValue = value;
}

void TSimKorvo8Core::SetStuckBit(uint32_t address, int bit, bool value) {
    if (bit < 0 || bit > 7)
        FStuckCells.erase(address);
    else
        FStuckCells[address] = {bit, value};
}

uint32_t TSimKorvo8Core::Faulty(int reg, uint32_t value) const {
    if (reg != FStuckRegister) return value;
    const uint32_t bit = 1u << FStuckRegisterBit;
    return FStuckRegisterValue ? value | bit : value & ~bit;
}

uint8_t TSimKorvo8Core::FaultyCell(uint32_t address, uint8_t value) const {
    const auto it = FStuckCells.find(address);
    if (it == FStuckCells.end()) return value;
    const auto bit = static_cast<uint8_t>(1u << it->second.first);
    return it->second.second ? uint8_t(value | bit) : uint8_t(value & ~bit);
}

uint32_t TSimKorvo8Core::CaptureRegister(uint8_t address) {
    if (const std::optional<uint32_t> view = View(address)) return *view;
    return TSimSoftCore::CaptureRegister(address);
}

void TSimKorvo8Core::UpdateRegister(uint8_t address, uint32_t value) {
    if (address == FModeAddress) {
        TSimSoftCore::UpdateRegister(address, value);
        FPortMode = Register(address);
        // The start address is taken at this moment, so a core that keeps it in a register needs
        // it written before the mode.
        if (FPortMode != 0) FPortAddress = PortStart();
        return;
    }
    if (address != DebugControlAddress) {
        TSimSoftCore::UpdateRegister(address, value);
        return;
    }
    // The base class decides whether the write is a step; its counters before and after tell which
    // kind it was.
    const int steps = Steps();
    const int substituted = SubstitutionRuns();
    TSimSoftCore::UpdateRegister(address, value);
    if (SubstitutionRuns() != substituted) {
        ++FSubstituted;
        ExecuteSubstituted();
    } else if (Steps() != steps && ExecuteProgramInstruction()) {
        ++FExecuted;
    }
}

void TSimKorvo8Core::InstructionLoaded() {
    for (int i = 0; i < InstructionsPerAccess && !Halted() && !InReset(); ++i) {
        if (!ExecuteProgramInstruction()) {
            Stop();
            return;
        }
        ++FExecuted;
    }
}

} // namespace sim
