// A scan chain of simulated devices: TDI enters device 0, each device's TDO feeds the
// next one's TDI, and the last device's TDO is the chain's TDO.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "sim/SimDevice.h"

namespace sim {

// Faults of the TDO line that a scan must survive: an open chain floats to 1 through
// its pull-up, a broken one is held at 0.
enum class TdoFault { None, StuckAtOne, StuckAtZero };

// TMS and TDI as one rising TCK edge found them.
struct TSimClock {
    bool Tms;
    bool Tdi;
};

class TSimChain {
public:
    TSimChain() = default;
    // A bus that stands in the chain's place behind the same lines (the SPI bus) derives.
    virtual ~TSimChain() = default;
    TSimChain(const TSimChain&) = delete;
    TSimChain& operator=(const TSimChain&) = delete;

    // Appends a device at the TDO end; the chain owns it.
    template <class T> T& AddDevice(std::unique_ptr<T> device) {
        T& ref = *device;
        FDevices.push_back(std::move(device));
        return ref;
    }
    TSimDevice& AddDevice(std::string name, int irLength, std::optional<uint32_t> idcode);

    // Removes the last count devices (those nearest TDO).
    void RemoveLastDevices(int count) { FDevices.resize(FDevices.size() - size_t(count)); }

    int DeviceCount() const { return static_cast<int>(FDevices.size()); }
    TSimDevice& Device(int index) const { return *FDevices.at(index); }

    // Puts the three driven lines; a rising TCK clocks every device at once with the
    // TMS and TDI given here, a falling one lets them update their TDO.
    virtual void SetLines(bool tck, bool tms, bool tdi);
    // The chain's TDO as it stands now. An empty chain is a wire from TDI to TDO.
    virtual bool Tdo() const;

    // One whole clock (TCK low, high, low); answers TDO as sampled before the rising edge.
    bool Clock(bool tms, bool tdi);
    // tms.Size() whole clocks, clock i with bit i of tms and tdi; appends TDO as sampled
    // before each rising edge to tdo. While every device shifts, a run of clocks with TMS
    // 0 moves through the chain as one long shift register instead of edge by edge.
    virtual void Clocks(const TBitStream& tms, const TBitStream& tdi, TBitStream& tdo);

    void SetFault(TdoFault fault) { FFault = fault; }
    TdoFault Fault() const { return FFault; }

    // Rising edges since the chain was made.
    uint64_t ClockCount() const { return FClockCount; }
    // While recording, every rising edge appends its TMS and TDI to the record.
    void StartRecording() {
        FRecording = true;
        FRecord.clear();
    }
    std::vector<TSimClock> StopRecording() {
        FRecording = false;
        return std::move(FRecord);
    }

private:
    void RisingEdge(bool tms, bool tdi);
    void FallingEdge();

    std::vector<std::unique_ptr<TSimDevice>> FDevices;
    bool FTck = false;
    bool FTdi = false;
    TdoFault FFault = TdoFault::None;
    uint64_t FClockCount = 0;
    bool FRecording = false;
    std::vector<TSimClock> FRecord;
    std::vector<char> FInputs; // scratch for one edge
    TBitStream FStretch, FNext; // scratch for the shift runs of Clocks
};

} // namespace sim
