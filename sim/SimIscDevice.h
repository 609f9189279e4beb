// A CPLD or serial configuration PROM programmed with the in-system-configuration protocol
// that the fake vendor tools' SVF files follow (sim/vendortools/isc-protocol.txt):
// an 8-bit instruction register, rows of 16 bytes, and erase, program and read operations
// that complete only when the TAP stayed in Run-Test/Idle for their time: on the board clock,
// or in TCK clocks at 1 MHz (a player that clocks its run tests). An operation left early is
// lost, as on a real part.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sim/SimDevice.h"
#include "sim/SimTime.h"

namespace sim {

class TSimIscDevice : public TSimDevice {
public:
    static constexpr uint32_t CpldIdcode = 0x06E5E093u;
    static constexpr uint32_t PromIdcode = 0x05046093u;
    static constexpr int RowBytes = 16;
    static constexpr int RowCount = 256;
    // The operations' times: the TCK counts of the files at 10 MHz, and the times in seconds.
    static constexpr int64_t EnableNanoseconds = 10'000;
    static constexpr int64_t EraseNanoseconds = 100'000'000;
    static constexpr int64_t ProgramNanoseconds = 1'000'000;
    static constexpr int64_t ReadNanoseconds = 1'000'000;

    enum TIscInstruction : uint32_t {
        IscEnable = 0xE8,
        IscErase = 0xED,
        IscProgram = 0xEA,
        IscRead = 0xEE,
        IscDisable = 0xF0,
    };

    TSimIscDevice(std::string name, uint32_t idcode, const TSimTime& time);

    // The rows as bytes, erased rows all 0xFF.
    std::vector<uint8_t> Image() const;
    // The image up to the last row that is not erased.
    std::vector<uint8_t> ProgrammedImage() const;
    bool InConfigurationMode() const { return FEnabled; }
    // Operations that were left before their time.
    int LostOperations() const { return FLost; }
    int Erases() const { return FErases; }
    int ProgrammedRows() const { return FProgrammed; }

    // Called by the device's registers.
    void Begin(uint32_t Operation, int64_t Nanoseconds, TBits Data);
    // Completes the pending operation when its time has passed, else drops it.
    void Settle();
    std::optional<int> SelectedRow() const { return FReadRow; }
    TBits RowBits(int Row) const;
    void ClearSelectedRow() { FReadRow.reset(); }

protected:
    void InstructionLoaded() override;
    void IdleClock() override { ++FIdleClocks; }

private:
    struct TPending {
        uint32_t Operation;
        int64_t Start, Nanoseconds;
        TBits Data;
    };
    void Complete(const TPending& Pending);

    const TSimTime& FTime;
    std::vector<std::array<uint8_t, RowBytes>> FRows;
    std::optional<TPending> FPending;
    std::optional<int> FReadRow;
    int64_t FIdleClocks = 0;
    bool FEnabled = false;
    int FLost = 0, FErases = 0, FProgrammed = 0;
};

// The devices by their RACKMERE_SIM_HARD_DEVICES names, "ISCCPLD" and "ISCPROM"; none for
// another name.
std::unique_ptr<TSimDevice> CreateIscDevice(const std::string& name, const TSimTime& time);

} // namespace sim
