/*
 * Turns line levels into whole-byte exchanges with the selected slave. A frame opens and closes
 * through StartFrame and EndFrame, driven by the select line or by the controller's selection, and
 * FActive names the slave that receives the clocked bits in between.
 */
#include "sim/SimSpiBus.h"

namespace sim {

TSimSpiBus::TSimSpiBus(std::function<int()> selectedAddress)
    : FSelectedAddress(std::move(selectedAddress)) {}

TSimSpiSlave* TSimSpiBus::Slave(int address) const {
    for (const auto& [at, slave] : FSlaves)
        if (at == address) return slave.get();
    return nullptr;
}

void TSimSpiBus::Put(int address, std::unique_ptr<TSimSpiSlave> slave) {
    for (auto& [at, held] : FSlaves)
        if (at == address) {
            // The assignment below destroys the old slave, so a frame still open on it must lose
            // its pointer first.
            if (FActive == held.get()) FActive = nullptr;
            held = std::move(slave);
            return;
        }
    FSlaves.emplace_back(address, std::move(slave));
}

void TSimSpiBus::StartFrame(TSimSpiSlave& slave) {
    FActive = &slave;
    FBits = 0;
    FIn = 0;
    // The slave has answered nothing yet, so the first byte of a frame reads back as ones.
    FOut = 0xFF;
    FActive->Begin();
    FTdo = true;
}

void TSimSpiBus::EndFrame() {
    if (FActive) FActive->End();
    FActive = nullptr;
    FTdo = true;
}

void TSimSpiBus::SelectionChanged(bool spiSelected) {
    EndFrame();
    TSimSpiSlave* slave = spiSelected ? Slave(FSelectedAddress()) : nullptr;
    if (!slave) return;
    if (slave->FramedByController() || !FSelectLine) StartFrame(*slave);
}

void TSimSpiBus::SetLines(bool tck, bool tms, bool tdi) {
    // The select change is handled before the clock edge, so a bit clocked in the same call
    // already belongs to the new frame.
    if (tms != FSelectLine) {
        FSelectLine = tms;
        TSimSpiSlave* slave = Slave(FSelectedAddress());
        if (slave && !slave->FramedByController()) {
            if (!tms)
                StartFrame(*slave);
            else if (FActive == slave)
                EndFrame();
        }
    }
    const bool rising = tck && !FTck;
    FTck = tck;
    if (rising && FActive) RisingEdge(tdi);
}

void TSimSpiBus::RisingEdge(bool tdi) {
    if (FActive->OutputOnRisingEdge()) FTdo = (FOut >> (7 - FBits)) & 1;
    FIn = uint8_t((FIn << 1) | (tdi ? 1 : 0));
    if (++FBits == 8) {
        ++FByteCount;
        FBits = 0;
        FOut = FActive->Exchange(FIn);
        FIn = 0;
    }
    // FBits has moved on, so this is the next bit to be read; after the eighth clock it is the top
    // bit of the fresh answer.
    if (!FActive->OutputOnRisingEdge()) FTdo = (FOut >> (7 - FBits)) & 1;
}

void TSimSpiBus::Clocks(const TBitStream& tms, const TBitStream& tdi, TBitStream& tdo) {
    for (int64_t i = 0; i < tms.Size(); ++i)
        tdo.Push(Clock(tms.Get(i), tdi.Get(i)));
}

} // namespace sim
