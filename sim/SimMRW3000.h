// The MRW3000A, the 32-bit soft processor core that runs the board controller's firmware
// on the soft-device chain, as its on-chip debug unit shows it over JTAG:
//   IR 11  control register, 8 bits: bits 0-6 the register, bit 7 shifted in as 1 writes
//          them, as 0 only captures. Bits 4 and 2 written together halt the core, bit 4
//          alone lets it run; bit 1 written while halted steps it once (a strobe, reads
//          0); bit 5 holds it in reset. Bit 3 reads 1 while halted.
//   IR 12  instruction register, 32 bits: while the core is halted and control bit 0 is
//          set, a word shifted in is executed at once; the capture is the program counter.
//   IR 13  debug data register, 32 bits: coprocessor-0 register 6 in both directions.
//
// The instructions a debugger feeds it, MIPS I encodings: the nop, mtc0/mfc0 of any
// coprocessor-0 register, mfhi, mflo, mthi, mtlo, jr, and the loads and stores lbu, lh, sb, sh and
// lwc1/swc1 with coprocessor register 6 (the debug data register). Memory is big-endian
// and covers the whole 32-bit address space, reading 0 until written. Any other word, or
// a halfword or word access off its alignment, changes nothing and is counted.
//
// The board's parallel flash (TSimNorFlash) sits on the core's bus at FlashBase and again
// at a second window (0x01000000 unless moved); halfword stores there are its bus cycles,
// byte stores are ignored. A stuck data bit can be set on one RAM address: reads there
// answer the bit's stuck value.
//
// The flash writer's target program is emulated by behaviour: when the halted core is let
// run at address 40 and the words at 48 are AgentMagic and the halt loop's address, it
// reads the command block at 0 (five words, most significant byte first), runs the command
// on the flash at FlashBase and spends the time the flash takes. Then, when the halt loop
// holds the break word 0x0000000D, it writes the result block at 20 (five words, least
// significant byte first: status, then four answers) and halts there; without the break
// it runs for ever. Commands (offsets from FlashBase):
//   40 region start, 16          status 3 unless the region start is FlashBase
//   50 first sector, last sector  status 7 unless first <= last < 256
//   51 halfword offset, buffer, twice the byte count, kHz: programs the buffer's bytes
//   52 byte offset, byte offset, kHz: erases the sector holding the offset
//   56 halfword offset, buffer, twice the byte count: status 10 where they differ
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "sim/SimDevice.h"
#include "sim/SimNorFlash.h"

namespace sim {

class TSimMRW3000 : public TSimDevice {
public:
    static constexpr uint32_t Idcode = 0x1001B473u;
    static constexpr int InstructionLength = 4;
    static constexpr uint32_t InstructionControl = 11;
    static constexpr uint32_t InstructionExecute = 12;
    static constexpr uint32_t InstructionDebugData = 13;
    static constexpr int DebugDataRegister = 6;

    static constexpr uint32_t FlashBase = 0x10000000u;
    static constexpr uint32_t AgentEntry = 40;
    static constexpr uint32_t AgentMagic = 0x4D525746u; // "MRWF"
    static constexpr uint32_t BreakWord = 0x0000000Du;

    explicit TSimMRW3000(std::string name = "MRW3000A", const TSimTime* time = nullptr);
    explicit TSimMRW3000(const TSimTime& time)
        : TSimMRW3000("MRW3000A", &time) {}

    // Memory, byte by byte, as stored (the flash's array, bypassing its command set).
    uint8_t MemoryByte(uint32_t address) const;
    void SetMemoryByte(uint32_t address, uint8_t value);

    TSimNorFlash& Flash() { return FFlash; }
    // Moves the flash's second window (its first stays at FlashBase).
    void SetFlashWindow(uint32_t base) { FFlashWindow = base; }
    // Bit Bit of the RAM byte at Address reads Value; a negative Bit frees it.
    void SetStuckBit(uint32_t address, int bit, bool value);
    // The commands the target program ran, oldest first: the command and four arguments.
    const std::vector<std::array<uint32_t, 5>>& AgentCommands() const { return FAgentLog; }
    bool AgentRunning() const { return FAgentRunning; }

    uint32_t GeneralRegister(int index) const { return FRegisters.at(size_t(index)); }
    void SetGeneralRegister(int index, uint32_t value);
    uint32_t Coprocessor0(int index) const { return FCop0.at(size_t(index)); }
    uint32_t Pc() const { return FPc; }
    uint8_t Control() const;
    bool Halted() const { return FHalted; }
    bool InReset() const { return FInReset; }
    int Steps() const { return FSteps; }
    int Executed() const { return FExecuted; }
    // Words shifted in with substitution on but not run: unknown, misaligned, or sent
    // while the core was running.
    int Refused() const { return FRefused; }

private:
    class TControlRegister;
    class TExecuteRegister;
    class TDebugDataRegister;

    void WriteControl(uint8_t value);
    void Execute(uint32_t word);
    bool LoadStore(uint32_t word);
    // The bus: the flash where a window maps it, else RAM.
    bool InFlash(uint32_t address, uint32_t& offset) const;
    uint8_t RamByte(uint32_t address) const;
    uint8_t ReadByte(uint32_t address);
    uint16_t ReadHalf(uint32_t address);
    void WriteHalf(uint32_t address, uint16_t value);
    uint32_t ReadWord(uint32_t address);
    void WriteWord(uint32_t address, uint32_t value);
    uint32_t RamWord(uint32_t address) const;
    // The target program.
    void StartAgent();
    void PollAgent();
    uint32_t RunAgentCommand(const std::array<uint32_t, 5>& command, int64_t& duration);

    static constexpr uint32_t PageSize = 4096;
    std::unordered_map<uint32_t, std::unique_ptr<std::array<uint8_t, PageSize>>> FPages;
    std::array<uint32_t, 32> FRegisters{};
    std::array<uint32_t, 32> FCop0{};
    uint32_t FHi = 0;
    uint32_t FLo = 0;
    uint32_t FPc = 0;
    uint8_t FControl = 0; // bits 0, 2, 4 and 6 as written
    bool FHalted = false;
    bool FInReset = false;
    int FSteps = 0;
    int FExecuted = 0;
    int FRefused = 0;
    const TSimTime* FTime;
    TSimNorFlash FFlash;
    uint32_t FFlashWindow = 0x01000000u;
    int64_t FStuckAddress = -1;
    int FStuckBit = 0;
    bool FStuckValue = false;
    bool FAgentRunning = false;
    int64_t FAgentFinish = 0;
    uint32_t FAgentHalt = 0;
    uint32_t FAgentStatus = 0;
    std::vector<std::array<uint32_t, 5>> FAgentLog;
};

} // namespace sim
