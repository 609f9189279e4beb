// A Xilinx-style FPGA configured over JTAG: configuration packets shifted in with CFG_IN are
// parsed from the sync word on (type-1 writes, the frame data of FDRI) and recorded; the
// start-up command followed by JSTART and its clocks sets DONE, which shows in bit 5 of the
// instruction capture; JSHUTDOWN clears it. IDCODE and USERCODE answer as on the board.
//
// An FPGA with an in-system flash reaches it only from inside: configured with the SPI
// access core (frame data beginning with SpiAccessCoreTag, as the core files in System/
// hold) and started, its user instructions 2 and 3 bridge scans to the flash (SimSpiBridge).
// Any other configuration, or a shut-down, ends the bridge.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sim/SimDevice.h"
#include "sim/SimSpiFlash.h"

namespace sim {

class TSimSpiBridgeRegister;

class TSimConfigurableFpga : public TSimDevice {
public:
    static constexpr uint32_t CfgOut = 0x04, CfgIn = 0x05, UserCode = 0x08, JStart = 0x0C, JShutdown = 0x0D,
                              Idcode = 0x09;
    static constexpr uint32_t SyncWord = 0xAA995566u;
    static constexpr uint32_t User1 = 0x02, User2 = 0x03;
    // The first frame word of the SPI access core ("SPIC").
    static constexpr uint32_t SpiAccessCoreTag = 0x53504943u;

    struct TPacket {
        uint32_t Register; // the header's register address
        std::vector<uint32_t> Words;
    };

    // The instructions' opcodes, where a part's BSDL file places them elsewhere.
    struct TOpcodes {
        uint32_t Idcode = TSimConfigurableFpga::Idcode, CfgOut = TSimConfigurableFpga::CfgOut,
                 CfgIn = TSimConfigurableFpga::CfgIn, UserCode = TSimConfigurableFpga::UserCode,
                 JStart = TSimConfigurableFpga::JStart, JShutdown = TSimConfigurableFpga::JShutdown;
    };

    TSimConfigurableFpga(std::string name, uint32_t idcode, uint32_t userCode);
    TSimConfigurableFpga(std::string name, int irLength, uint32_t idcode, uint32_t userCode,
                         const TOpcodes& opcodes);
    // The same with an in-system flash (0x24: 4 Mbit) behind the access core.
    TSimConfigurableFpga(std::string name, uint32_t idcode, uint32_t userCode, const TSimTime& time);

    // Null without one.
    TSimInSystemFlash* InSystemFlash() const { return FFlash.get(); }
    bool SpiAccessCoreRunning() const { return FCoreLoaded && FDone; }
    // SPI frames the access core has passed to the flash.
    int SpiFrameCount() const;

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

    TOpcodes FOpcodes;
    std::unique_ptr<TSimInSystemFlash> FFlash;
    TSimSpiBridgeRegister* FBridge = nullptr;
    bool FCoreLoaded = false;
    std::vector<TPacket> FPackets;
    std::vector<uint32_t> FStream;
    uint32_t FLastInstruction = 0;
    int FConfiguredScan = 0;
    bool FStartCommanded = false;
    bool FDone = false;
};

// The device by its RACKMERE_SIM_HARD_DEVICES name: "FPGACFG" (the board's FPGA,
// configurable) or, given a time, "FPGAISF" (the same with an in-system flash); none for
// another name.
std::unique_ptr<TSimDevice> CreateConfigurableFpga(const std::string& name, const TSimTime* time = nullptr);

} // namespace sim
