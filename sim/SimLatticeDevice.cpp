/*
 * Answers status and user-code scans for a simulated FPGA. Loading the Clear instruction drops the
 * configured flag, which the status register reads afresh at each capture; nothing in the class
 * sets it again.
 */
#include "sim/SimLatticeDevice.h"

namespace sim {

class TSimLatticeDevice::TStatusRegister : public TSimDataRegister {
public:
    explicit TStatusRegister(const TSimLatticeDevice& Device)
        : FDevice(Device) {}
    int Length() const override { return 32; }
    TBits Capture() override { return BitsFromWord(FDevice.Configured() ? ConfiguredBit : 0u, 32); }

private:
    const TSimLatticeDevice& FDevice;
};

TSimLatticeDevice::TSimLatticeDevice(std::string name, uint32_t idcode, uint32_t userCode)
    : TSimDevice(std::move(name), 8, idcode) {
    AddRegister(Status, std::make_unique<TStatusRegister>(*this));
    AddRegister(UserCode, std::make_unique<TSimValueRegister>(32, BitsFromWord(userCode, 32)));
}

// Loading the instruction is enough to clear the part; no data scan has to follow.
void TSimLatticeDevice::InstructionLoaded() {
    if (Instruction() == Clear) FConfigured = false;
}

std::unique_ptr<TSimDevice> TSimLatticeDevice::Create(const std::string& name) {
    if (name != "LFXP3") return nullptr;
    return std::make_unique<TSimLatticeDevice>(name, 0x01251043u, 0x00005803u);
}

} // namespace sim
