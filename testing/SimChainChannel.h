// A cable bound straight to a simulated chain, and a channel that holds one: the chain
// logic of the JTAG library runs unchanged against the simulator, as over a real cable.
#pragma once

#include "chainwarden/JTagCable.h"
#include "chainwarden/JTagObjects.h"
#include "chainwarden/JTagUsbCable.h"
#include "sim/SimChain.h"
#include "sim/SimUsbCable.h"

namespace chainwarden_test {

class TSimChainCable : public chainwarden::TJTagCable {
public:
    explicit TSimChainCable(sim::TSimChain& Chain)
        : FChain(Chain) {}

    void Open() override;
    void Close() override;
    chainwarden::TBitVector Transfer(const chainwarden::TBitVector& Tms, const chainwarden::TBitVector& Tdi,
                                     const chainwarden::TBitVector& CaptureMask,
                                     std::span<const chainwarden::TClockDelay> Delays) override;
    bool Lines(bool Tms, bool Tdi, bool Sample) override;
    void Flush() override {}

    sim::TSimChain& Chain() { return FChain; }
    int HardwareOpens = 0;
    int HardwareCloses = 0;
    int Transfers = 0;
    // The pause ticks the transfers asked for, in all.
    int DelayTicks = 0;
    bool FailOpen = false;
    // Answers no more than this many captured bits of a transfer (negative: all), as a
    // failing cable.
    int LoseCaptureAfter = -1;

private:
    sim::TSimChain& FChain;
    // The TDO of the last transfer; its room is kept for the next.
    sim::TBitStream FTdo;
};

// A cable that answers zeros for every captured bit and does nothing else: the chain logic
// alone, for benchmarks.
class TIdleCable : public chainwarden::TJTagCable {
public:
    void Open() override {}
    void Close() override {}
    chainwarden::TBitVector Transfer(const chainwarden::TBitVector&, const chainwarden::TBitVector&,
                                     const chainwarden::TBitVector& CaptureMask,
                                     std::span<const chainwarden::TClockDelay>) override {
        return chainwarden::TBitVector::Filled(CaptureMask.CountOnes(), false);
    }
    bool Lines(bool, bool, bool) override { return false; }
    void Flush() override {}
};

class TSimChainChannel : public chainwarden::TJTagChannel {
public:
    // BoardChannel: where board-controller register access goes; nil when this channel
    // is the board-controller chain itself.
    explicit TSimChainChannel(sim::TSimChain& Chain, TSimChainChannel* BoardChannel = nullptr,
                              QString Name = QStringLiteral("Hard-Devices"),
                              chainwarden::TJtagPort* Port = nullptr);

    sim::TSimChain& Chain() { return FSimCable.Chain(); }
    TSimChainCable& SimCable() { return FSimCable; }

private:
    // Handed to the base before it is built; the base only keeps the address.
    TSimChainCable FSimCable;
};

// The bulk pipes of a simulated USB cable.
class TSimUsbTransport : public chainwarden::TUsbTransport {
public:
    explicit TSimUsbTransport(sim::TSimUsbCable& Cable)
        : FCable(Cable) {}
    int32_t WritePipe(const uint8_t* Data, int32_t& Length) override;
    int32_t ReadPipe(uint8_t* Data, int32_t& Length) override;

private:
    sim::TSimUsbCable& FCable;
};

} // namespace chainwarden_test
