// The board's SPI bus behind the board controller. While the controller's channel
// selection is SPI, the multiplexed JTAG lines drive it: TCK is the serial clock, TMS the
// chip-select line (active low) and TDI the data to the slaves; TDO carries the selected
// slave's answer and floats high when no slave drives it. The controller's channel
// register names the slave in its bits 2 to 6.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "sim/SimChain.h"

namespace sim {

// One device on the bus. The bus frames its bytes; the slave sees whole bytes only.
class TSimSpiSlave {
public:
    virtual ~TSimSpiSlave() = default;
    // A frame starts: the chip select fell (or the controller selected a slave that the
    // select line does not reach).
    virtual void Begin() {}
    // One byte came in, most significant bit first; the answer goes out during the next
    // byte of the frame.
    virtual uint8_t Exchange(uint8_t in) = 0;
    // The frame ended: the chip select rose or the controller selected another device.
    virtual void End() {}
    // A slave whose chip select the controller drives by itself: its frame is the
    // controller's selection, and the select line does not reach it.
    virtual bool FramedByController() const { return false; }
    // A slave that puts each answer bit out on the rising clock edge (to be read after
    // the falling one) instead of before it.
    virtual bool OutputOnRisingEdge() const { return false; }
};

class TSimSpiBus : public TSimChain {
public:
    // selectedAddress: the slave address the controller selects now.
    explicit TSimSpiBus(std::function<int()> selectedAddress);

    // Puts a slave at an address; the bus owns it.
    template <class T> T& AddSlave(int address, std::unique_ptr<T> slave) {
        T& ref = *slave;
        Put(address, std::move(slave));
        return ref;
    }
    TSimSpiSlave* Slave(int address) const;

    // The controller wrote its channel register: a selection change ends the frame of
    // the slave selected before and, while SPI is the selected channel, starts one for a
    // slave framed by the controller (or one whose select line is already low).
    void SelectionChanged(bool spiSelected);

    void SetLines(bool tck, bool tms, bool tdi) override;
    bool Tdo() const override { return FTdo; }
    void Clocks(const TBitStream& tms, const TBitStream& tdi, TBitStream& tdo) override;

    // Bytes exchanged since the bus was made.
    uint64_t ByteCount() const { return FByteCount; }

private:
    // Replaces a slave at the same address.
    void Put(int address, std::unique_ptr<TSimSpiSlave> slave);
    void StartFrame(TSimSpiSlave& slave);
    void EndFrame();
    void RisingEdge(bool tdi);

    std::function<int()> FSelectedAddress;
    // A list, not a map: the module must stay unloadable, and std::map's node insertion
    // pulls in a symbol that pins a shared object in memory.
    std::vector<std::pair<int, std::unique_ptr<TSimSpiSlave>>> FSlaves;
    TSimSpiSlave* FActive = nullptr;
    bool FTck = false;
    bool FSelectLine = true;
    bool FTdo = true;
    int FBits = 0;
    uint8_t FIn = 0;
    uint8_t FOut = 0xFF;
    uint64_t FByteCount = 0;
};

} // namespace sim
