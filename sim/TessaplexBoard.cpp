#include "sim/TessaplexBoard.h"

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

} // namespace sim
