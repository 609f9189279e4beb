/*
 * Follows the configuration through the instructions that load. Program clears the configured
 * state, the bitstream is then shifted as an ordinary data scan, and Startup takes that scan from
 * the base class's record as the stream. The status register holds a reference to the device and
 * looks at its state at each capture, so it needs no notice of a change.
 */
#include "sim/SimCycloneDevice.h"

namespace sim {

class TSimCycloneDevice::TStatusRegister : public TSimDataRegister {
public:
    TStatusRegister(const TSimCycloneDevice& Device, int Length, int DoneCell)
        : FDevice(Device)
        , FLength(Length)
        , FDoneCell(DoneCell) {}
    int Length() const override { return FLength; }
    TBits Capture() override {
        TBits bits(size_t(FLength), false);
        // A DoneCell outside the register leaves the status all zero instead of writing out of
        // bounds.
        if (FDevice.Configured() && FDoneCell >= 0 && FDoneCell < FLength) bits[size_t(FDoneCell)] = true;
        return bits;
    }

private:
    const TSimCycloneDevice& FDevice;
    int FLength, FDoneCell;
};

TSimCycloneDevice::TSimCycloneDevice(std::string name, uint32_t idcode, int StatusLength, int DoneCell,
                                     uint32_t userCode)
    : TSimDevice(std::move(name), 10, idcode) {
    AddRegister(CheckStatus, std::make_unique<TStatusRegister>(*this, StatusLength, DoneCell));
    // One cell that the stream passes through; the scan record keeps every bit.
    AddRegister(Program, std::make_unique<TSimValueRegister>(1));
    AddRegister(UserCode, std::make_unique<TSimValueRegister>(32, BitsFromWord(userCode, 32)));
}

void TSimCycloneDevice::InstructionLoaded() {
    if (Instruction() == Program) {
        // Loading the program instruction clears the configuration.
        FConfigured = false;
    } else if (Instruction() == Startup) {
        // This is the last data scan, whichever register it went through, so Startup has to load
        // before any further data scan. An empty scan does not configure the device.
        FStream = LastDrScan().Received;
        FConfigured = !FStream.empty();
    }
}

} // namespace sim
