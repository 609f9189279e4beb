// A Xilinx-style FPGA configured over JTAG: configuration packets shifted in with CFG_IN are
// parsed from the sync word on (type-1 writes, the frame data of FDRI) and recorded; the
// start-up command followed by JSTART and its clocks sets DONE, which shows in bit 5 of the
// instruction capture; JSHUTDOWN clears it. IDCODE and USERCODE answer as on the board.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sim/SimDevice.h"

namespace sim {

class TSimConfigurableFpga : public TSimDevice {
public:
    static constexpr uint32_t CfgOut = 0x04, CfgIn = 0x05, UserCode = 0x08, JStart = 0x0C, JShutdown = 0x0D,
                              Idcode = 0x09;
    static constexpr uint32_t SyncWord = 0xAA995566u;

    struct TPacket {
        uint32_t Register; // the header's register address
        std::vector<uint32_t> Words;
    };

    TSimConfigurableFpga(std::string name, uint32_t idcode, uint32_t userCode);

    bool Done() const { return FDone; }
    const std::vector<TPacket>& Packets() const { return FPackets; }
    // The configuration stream from the sync word on, as shifted (whole words).
    const std::vector<uint32_t>& Stream() const { return FStream; }
    // The words written to the frame data register.
    std::vector<uint32_t> Frames() const;

    // Parses the bits of one configuration scan, in shift order.
    void Configure(const TBits& bits);

protected:
    void InstructionLoaded() override;

private:
    void ShowDone(bool done);

    std::vector<TPacket> FPackets;
    std::vector<uint32_t> FStream;
    uint32_t FLastInstruction = 0;
    int FConfiguredScan = 0;
    bool FStartCommanded = false;
    bool FDone = false;
};

// The device by its RACKMERE_SIM_HARD_DEVICES name "FPGACFG" (the board's FPGA, configurable);
// none for another name.
std::unique_ptr<TSimDevice> CreateConfigurableFpga(const std::string& name);

} // namespace sim
