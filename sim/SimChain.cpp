#include "sim/SimChain.h"

namespace sim {

namespace {
// A floating line between devices reads 1 through the board's pull-up.
bool LineOut(const TSimDevice& device) {
    return device.TdoDriven() ? device.Tdo() : true;
}
} // namespace

TSimDevice& TSimChain::AddDevice(std::string name, int irLength, std::optional<uint32_t> idcode) {
    return AddDevice(std::make_unique<TSimDevice>(std::move(name), irLength, idcode));
}

void TSimChain::SetLines(bool tck, bool tms, bool tdi) {
    FTdi = tdi;
    const bool rising = tck && !FTck;
    const bool falling = !tck && FTck;
    FTck = tck;
    if (rising) {
        ++FClockCount;
        if (FRecording) FRecord.push_back({tms, tdi});
        // Every device samples what its neighbour drove before this edge.
        FInputs.resize(FDevices.size());
        for (size_t i = 0; i < FDevices.size(); ++i)
            FInputs[i] = i == 0 ? tdi : LineOut(*FDevices[i - 1]);
        for (size_t i = 0; i < FDevices.size(); ++i)
            FDevices[i]->RisingEdge(tms, FInputs[i]);
    } else if (falling) {
        for (auto& device : FDevices)
            device->FallingEdge();
    }
}

bool TSimChain::Tdo() const {
    switch (FFault) {
    case TdoFault::StuckAtOne:
        return true;
    case TdoFault::StuckAtZero:
        return false;
    case TdoFault::None:
        break;
    }
    return FDevices.empty() ? FTdi : LineOut(*FDevices.back());
}

bool TSimChain::Clock(bool tms, bool tdi) {
    SetLines(false, tms, tdi);
    const bool tdo = Tdo();
    SetLines(true, tms, tdi);
    SetLines(false, tms, tdi);
    return tdo;
}

} // namespace sim
