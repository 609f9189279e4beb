/*
 * Clocks a row of simulated devices, edge by edge or in whole runs. SetLines compares TCK with its
 * last level and passes on just real edges, while Clocks can move a run of bits through devices
 * that are all shifting. Both ways must leave the same last TDI and clock count. A TDO fault
 * changes what is read, but the devices go on as usual.
 */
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
    // Kept even on calls without an edge, since an empty chain's TDO is this level.
    FTdi = tdi;
    const bool rising = tck && !FTck;
    const bool falling = !tck && FTck;
    FTck = tck;
    if (rising)
        RisingEdge(tms, tdi);
    else if (falling)
        FallingEdge();
}

void TSimChain::RisingEdge(bool tms, bool tdi) {
    ++FClockCount;
    if (FRecording) FRecord.push_back({tms, tdi});
    if (FDevices.size() == 1) return FDevices[0]->RisingEdge(tms, tdi);
    // Every device samples what its neighbour drove before this edge.
    FInputs.resize(FDevices.size());
    for (size_t i = 0; i < FDevices.size(); ++i)
        FInputs[i] = i == 0 ? tdi : LineOut(*FDevices[i - 1]);
    for (size_t i = 0; i < FDevices.size(); ++i)
        FDevices[i]->RisingEdge(tms, FInputs[i] != 0);
}

void TSimChain::FallingEdge() {
    for (auto& device : FDevices)
        device->FallingEdge();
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
    // TCK goes low first, so that a falling edge still due updates TDO before it is sampled.
    SetLines(false, tms, tdi);
    const bool tdo = Tdo();
    SetLines(true, tms, tdi);
    SetLines(false, tms, tdi);
    return tdo;
}

void TSimChain::Clocks(const TBitStream& tms, const TBitStream& tdi, TBitStream& tdo) {
    const int64_t count = tms.Size();
    // Kept between calls, so that their room is reused; the two change places per device.
    TBitStream* stretch = &FStretch;
    TBitStream* next = &FNext;
    for (int64_t i = 0; i < count;) {
        // Recording rules out runs because the record is filled in RisingEdge, one entry per
        // clock.
        bool shifting = !FTck && !FRecording;
        for (size_t d = 0; shifting && d < FDevices.size(); ++d)
            shifting = FDevices[d]->Shifting();
        // With TMS 0, 0, 0, 1 from i the run is 3; the clock with the 1 then gives a run of 0 and
        // goes edge by edge.
        const int64_t run = shifting ? tms.NextSet(i) - i : 0;
        if (run == 0) {
            // A whole clock with TCK low before and after (this chain's own lines).
            const bool bitTms = tms.Get(i), bitTdi = tdi.Get(i);
            if (FTck) SetLines(false, bitTms, bitTdi);
            FTdi = bitTdi;
            tdo.Push(Tdo());
            RisingEdge(bitTms, bitTdi);
            FallingEdge();
            ++i;
            continue;
        }
        stretch->Clear();
        stretch->PushRange(tdi, i, run);
        // Each device's output becomes the next one's input. After the last swap stretch holds
        // what left the chain, or the TDI bits themselves when there are no devices.
        for (auto& device : FDevices) {
            next->Clear();
            device->ShiftRun(*stretch, 0, run, *next);
            std::swap(stretch, next);
        }
        switch (FFault) {
        case TdoFault::StuckAtOne:
            tdo.PushFill(true, run);
            break;
        case TdoFault::StuckAtZero:
            tdo.PushFill(false, run);
            break;
        case TdoFault::None:
            tdo.PushRange(*stretch, 0, run);
            break;
        }
        // A run goes past SetLines and RisingEdge, so the state they would have kept is brought up
        // to date here.
        FTdi = tdi.Get(i + run - 1);
        FClockCount += uint64_t(run);
        i += run;
    }
}

} // namespace sim
