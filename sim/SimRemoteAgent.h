// A soft processor core with RAM and a flash memory, and the flash agent program that a
// remote-execute driver loads into its RAM, emulated by behaviour rather than by running
// instructions.
//
// Debug port (Korvo registers, addressed access, besides the debug control register 64):
//   65  memory address, 32 bits
//   66  memory data, 8 bits: one unit at the memory address; every read or write steps the
//       address by one. Writes reach RAM only: flash changes only through the agent.
//   67  program counter, 32 bits; reset sets it to the RAM base.
//
// When a write of the debug control register lets the halted core run, the core looks at
// its program counter. An agent entry there starts with four header words, least
// significant unit first: AgentMagic, the command block's address, flags (bit 0: command
// words most significant unit first) and the agent's length in units from the entry. The
// agent reads the command block (five words: command, then parameters), carries the
// command out on the flash at once, and spends the command's time running; the core then
// stops when its halt loop (the last HaltLoopWord of the agent, in either unit order)
// has been replaced by BreakpointWord, and writes the result block (five words, least
// significant unit first, 20 units after the command block). Without a breakpoint at the
// halt loop, and at an entry without the header, the core runs for ever.
//
// Commands and status codes follow the usual in-application flash programming set:
//   50 prepare sectors (start, end)     51 copy RAM to flash (flash address, RAM address,
//   52 erase sectors (start, end, kHz)     count, kHz)
//   53 blank check (start, end): status 8 with the first non-blank offset and its unit
//   56 compare (flash address, RAM address, count): status 10 with the first differing offset
// Writing and erasing need their sectors prepared first, and unprepare them; programming
// only clears bits, as flash does.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "sim/SimSoftDevice.h"

namespace sim {

class TSimTime;

struct TSimAgentMemoryMap {
    uint32_t RamBase = 0x00000000;
    uint32_t RamSize = 0x4000;
    uint32_t FlashBase = 0x00100000;
    uint32_t FlashSize = 0x2000;
    uint32_t SectorSize = 0x400;
};

class TSimRemoteAgentCore : public TSimSoftCore {
public:
    static constexpr uint8_t MemoryAddressRegister = 65;
    static constexpr uint8_t MemoryDataRegister = 66;
    static constexpr uint8_t ProgramCounterRegister = 67;
    static constexpr uint32_t AgentMagic = 0x544E4741;
    static constexpr uint32_t HaltLoopWord = 0xEAFFFFFE;
    static constexpr uint32_t BreakpointWord = 0xE1200070;
    static constexpr int HeaderUnits = 16;
    static constexpr int BlockUnits = 20;

    TSimRemoteAgentCore(std::string name, uint32_t idcode, const TSimTime& time, TSimAgentMemoryMap map = {});

    const TSimAgentMemoryMap& Map() const { return FMap; }
    // A unit as the debug port reads it (0 outside RAM and flash).
    uint8_t Peek(uint32_t address) const;
    // Puts a unit in RAM or, bypassing the agent, in flash; false outside both.
    bool Poke(uint32_t address, uint8_t value);
    // Whether the agent has been started and has not stopped.
    bool AgentRunning() const { return FRunning; }
    int CommandsRun() const { return FCommandsRun; }

protected:
    uint32_t CaptureRegister(uint8_t address) override;
    void UpdateRegister(uint8_t address, uint32_t value) override;
    void Released() override;
    void ResetApplied() override;

private:
    using TWords = std::array<uint32_t, 5>;
    static constexpr int64_t Never = std::numeric_limits<int64_t>::max();

    bool InRam(uint64_t address, uint64_t count) const;
    bool InFlash(uint64_t address, uint64_t count) const;
    uint32_t Word(uint32_t address, bool mostSignificantFirst) const;
    // Runs a command on the flash; answers the result words and the time it takes.
    TWords Execute(const TWords& command, int64_t& duration);
    bool SectorsValid(uint32_t first, uint32_t last) const;
    bool Prepared(uint32_t first, uint32_t last) const;
    void Unprepare();
    // Stops the core when its time is up and the halt loop holds a breakpoint.
    void Poll();

    const TSimTime& FTime;
    TSimAgentMemoryMap FMap;
    std::vector<uint8_t> FRam;
    std::vector<uint8_t> FFlash;
    std::vector<bool> FPrepared;
    bool FRunning = false;
    int64_t FFinish = Never;
    uint32_t FHaltAddress = 0;
    uint32_t FResultAddress = 0;
    TWords FResults{};
    int FCommandsRun = 0;
};

// An agent program as the emulator understands it: the two blocks (zeroed), then the
// header at the entry, some filler and the halt loop as the last word, least significant
// unit first. CommandBlockAddress is where the driver puts the command block.
std::vector<uint8_t> SimAgentProgram(uint32_t CommandBlockAddress, bool MostSignificantFirst = false,
                                     int FillerWords = 8);

} // namespace sim
