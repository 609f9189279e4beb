#include "sim/TessaplexBoard.h"

#include <sstream>

#include "sim/SimCrosspointSwitch.h"
#include "sim/SimDigitalIOBank.h"
#include "sim/SimDigitalIOConfigurable.h"
#include "sim/SimFrequencyCounter.h"
#include "sim/SimFrequencyGenerator.h"
#include "sim/SimTerminal.h"

namespace sim {

class TSimBoardController::TAddressRegister : public TSimDataRegister {
public:
    explicit TAddressRegister(TSimBoardController& owner)
        : FOwner(owner) {}
    int Length() const override { return 8; }
    TBits Capture() override { return BitsFromWord(FOwner.FAddress, 8); }
    void Update(const TBits& bits) override { FOwner.FAddress = static_cast<uint8_t>(WordFromBits(bits)); }

private:
    TSimBoardController& FOwner;
};

class TSimBoardController::TDataRegister : public TSimDataRegister {
public:
    explicit TDataRegister(TSimBoardController& owner)
        : FOwner(owner) {}
    int Length() const override { return 8; }
    TBits Capture() override { return BitsFromWord(FOwner.Register(FOwner.FAddress), 8); }
    void Update(const TBits& bits) override {
        if ((FOwner.FAddress & 0x80) == 0) return;
        FOwner.SetRegister(FOwner.FAddress, static_cast<uint8_t>(WordFromBits(bits)));
        ++FOwner.FWriteCount;
    }

private:
    TSimBoardController& FOwner;
};

TSimBoardController::TSimBoardController(uint32_t idcode)
    : TSimDevice("Tessaplex board controller", InstructionLength, idcode) {
    AddRegister(InstructionAddress, std::make_unique<TAddressRegister>(*this));
    AddRegister(InstructionData, std::make_unique<TDataRegister>(*this));
}

TTessaplexBoard::TTessaplexBoard(uint32_t controllerIdcode)
    : FController(&FBoardChain.AddDevice(std::make_unique<TSimBoardController>(controllerIdcode))) {}

TSimChain* TTessaplexBoard::SelectedChain() {
    switch (FController->SelectedChannel()) {
    case 0:
        return &FHardChain;
    case 1:
        return &FSoftChain;
    default:
        return nullptr;
    }
}

void AddDefaultDevices(TTessaplexBoard& board, const TSimTime& time) {
    board.HardChain().AddDevice("FPGA", 6, 0x0141C093u);
    TSimChain& soft = board.SoftChain();
    soft.AddDevice(std::make_unique<TSimSoftDevice>("Soft core", 0x0005A0B1u));
    auto& counter = soft.AddDevice(std::make_unique<TSimFrequencyCounter>(time));
    auto& generator = soft.AddDevice(std::make_unique<TSimFrequencyGenerator>());
    counter.SetInputSource(0, [&generator] { return generator.OutputFrequency(); });
    counter.SetInputFrequency(1, 32'768.0);
    soft.AddDevice(std::make_unique<TSimTerminal>(time)).SetLoopBack(true);
    soft.AddDevice(std::make_unique<TSimDigitalIOConfigurable>(16, 16));
    soft.AddDevice(std::make_unique<TSimCrosspointSwitch>(4, 4));
}

void AddSoftDevicesByName(TTessaplexBoard& board, const std::string& names) {
    std::stringstream list(names);
    for (std::string name; std::getline(list, name, ',');) {
        if (name.empty()) continue;
        board.SoftChain().AddDevice(TSimDigitalIOBank::Create(name));
    }
}

} // namespace sim
