// A Tessaplex development board as the JTAG side sees it: the board-controller chain
// with the board controller, and the hard-device and soft-device chains that the
// controller switches between.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "sim/SimBoardFirmware.h"
#include "sim/SimChain.h"
#include "sim/SimSpiBus.h"

namespace sim {

// The board controller: an 8-bit address register behind instruction 0x0B and a data
// register behind 0x0A. An address with bit 7 set makes the next data update a write of
// the addressed controller register; the data register captures the addressed register's
// value and is as wide as that register (32 bits for the one-hot addresses 0x02, 0x04,
// 0x08, 0x10 and 0x40, else 8). A kind with N registers has the one-hot addresses of the
// first N: the others read 0 and take no writes. Register 1 selects the board channel in
// its two low bits and the SPI device in bits 2 to 6.
class TSimBoardController : public TSimDevice {
public:
    static constexpr uint32_t InstructionData = 0x0A;
    static constexpr uint32_t InstructionAddress = 0x0B;
    static constexpr uint8_t RegisterChannel = 1;
    static constexpr int InstructionLength = 4;

    explicit TSimBoardController(uint32_t idcode, int registerCount = 7);

    static int RegisterWidth(uint8_t address);
    bool HasRegister(uint8_t address) const;
    uint32_t Register(uint8_t index) const { return FRegisters[index & 0x7F]; }
    void SetRegister(uint8_t index, uint32_t value) { FRegisters[index & 0x7F] = value; }
    // 0 hard-device chain, 1 soft-device chain, 2 SPI.
    int SelectedChannel() const { return FRegisters[RegisterChannel] & 3; }
    int SelectedSpiDevice() const { return (FRegisters[RegisterChannel] >> 2) & 0x1F; }
    int WriteCount() const { return FWriteCount; }
    // Told of every write from the JTAG side, after it is stored (address bit 7 clear).
    void SetWriteHook(std::function<void(uint8_t, uint32_t)> hook) { FWriteHook = std::move(hook); }

private:
    class TAddressRegister;
    class TDataRegister;

    uint8_t FAddress = 0;
    int FRegisterCount;
    std::array<uint32_t, 128> FRegisters{};
    int FWriteCount = 0;
    std::function<void(uint8_t, uint32_t)> FWriteHook;
};

class TTessaplexBoard {
public:
    static constexpr uint32_t DefaultControllerIdcode = 0x0001C473; // a Tessaplex-3000XN
    static constexpr uint64_t DefaultSerialNumber = 0x2A00000123456701ull;

    // The controller IDCODE names the board kind. The serial number is the one the main
    // board's identification record carries, so boards side by side tell themselves apart.
    explicit TTessaplexBoard(uint32_t controllerIdcode = DefaultControllerIdcode,
                             uint64_t serialNumber = DefaultSerialNumber);

    TSimChain& BoardChain() { return FBoardChain; }
    TSimChain& HardChain() { return FHardChain; }
    TSimChain& SoftChain() { return FSoftChain; }
    TSimBoardController& Controller() { return *FController; }
    TSimSpiBus& SpiBus() { return FSpiBus; }
    TSimBoardFirmware& Firmware() { return *FFirmware; }
    const TSimBoardKind& Kind() const { return FKind; }
    uint64_t SerialNumber() const { return FSerialNumber; }

    // What the controller's channel selection connects to the multiplexed lines: a chain
    // or the SPI bus.
    TSimChain* SelectedChain();

private:
    TSimBoardKind FKind;
    uint64_t FSerialNumber;
    TSimChain FBoardChain;
    TSimChain FHardChain;
    TSimChain FSoftChain;
    TSimBoardController* FController;
    TSimSpiBus FSpiBus;
    std::unique_ptr<TSimBoardFirmware> FFirmware;
};

class TSimTime;

// What a simulated board carries unless a test builds its own chains: an FPGA on the
// hard-device chain (made from its BSDL file, SimBoardFpga.h) and, in its design, a soft core with RAM and
// flash that runs flash agents (TSimRemoteAgentCore), and the frequency counter, frequency generator and
// terminal instruments on the soft-device chain. The generator's output is
// wired to the counter's channel A, a 32 768 Hz clock to channel B, and the terminal's
// design sends back what it receives. The instruments run on the given time.
// After them come a configurable digital I/O bank (16 inputs, 16 outputs) and a
// crosspoint switch of 4 inputs and 4 outputs.
// Without the FPGA (defaultHardDevices false) the hard-device chain starts empty, for
// boards whose hard devices are named instead.
void AddDefaultDevices(TTessaplexBoard& board, const TSimTime& time, bool defaultHardDevices = true);
// The devices on the board's SPI bus as the board's kind carries them: serial flashes (and
// the FPGA's in-system flash on the XN update kinds), the clock synthesiser, the real-time
// clock of the kind, the board identification with the main board's own record and, on
// the kinds with a power monitor, its two converters. Part of AddDefaultDevices.
void AddBoardSpiDevices(TTessaplexBoard& board, const TSimTime& time);
// Appends soft devices to the soft-device chain, named in a comma-separated list: fixed
// digital I/O banks ("IOB_1x8,IOB_4x16"), memory instruments ("RAM_16x32", "ROM_10x32":
// address and data bits), the Wishbone probe ("WB_PROBE") and the soft processor cores
// "COREMP7" and "MRW3000A" (the board controller's firmware core), the 8-bit cores
// "MRW165A", "MRW165B", "MRW165C", "MRW80", "MRW51", "MRW52", "MRW52W", the Nios II debug
// modules "NIOS2E", "NIOS2F" and "NIOS2S", the MicroBlaze debug bridge "MICROBLAZE", and
// "CUSTOM_INSTRUMENT" and "DIO_APPLICATION", each optionally with ":" and the path of the
// instrument file its store holds ("CUSTOM_INSTRUMENT:/tmp/panel.tpk"). A memory
// instrument or "DIGITAL_IO" (a configurable 16 x 16 bank) followed by "@" and a number
// ("RAM_10x32@2", "DIGITAL_IO@1") carries that instrument number inside a digital-I/O
// application. An unknown name raises
// std::invalid_argument, and the devices named before it stay. Devices that keep time
// run on Time (at once without it).
void AddSoftDevicesByName(TTessaplexBoard& board, const std::string& names, const TSimTime* time = nullptr);
// Appends hard devices to the hard-device chain the same way: ARM7TDMI processors
// ("ARM7TDMI", "ARM7TDMI_BE", "ARM7TDMI_STUCK", "ARM7TDMI_NODEBUG", see CreateArmDevice), ARM920T
// processors ("ARM920T", "ARM920T_BE", see CreateArm920Device) and the PowerPC 405 ("PPC405",
// see CreatePowerPCDevice). The simulated board module puts them in place of the default
// FPGA, whose instruction length the JTAG library learns only from a boundary-scan
// description.
void AddHardDevicesByName(TTessaplexBoard& board, const std::string& names, const TSimTime* time = nullptr);

} // namespace sim
