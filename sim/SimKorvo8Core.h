// What the simulated 8-bit soft cores (MRW165, MRW80, MRW51/52) share on top of a soft
// processor core: the debug unit's memory port and a small program executor.
//
// Memory port: IR 0x0A selects it in place of the indexed register access. Writing a
// nonzero mode to the core's mode register starts a transfer at the address the core
// names (PortStart); each DR scan then moves one unit of PortWidth bits: the capture
// answers the unit at the port's address (read modes), the update stores the shifted
// value there (write modes); every update moves the address on. Mode 0 ends it.
//
// Run control: a step with the substitution bit executes the substituted instruction, a
// plain step one instruction of the program. While the core runs it executes
// InstructionsPerAccess instructions of its program on every instruction-register load
// of its own, so a test sees the same run on every attempt; a breakpoint instruction
// halts it where it stands.
//
// Fault knobs: a register bit stuck at a value (the register numbered as the core says),
// and memory cells that do not hold a bit (writes lose it; reads answer the stuck value).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "sim/SimSoftDevice.h"

namespace sim {

class TSimKorvo8Core : public TSimSoftCore {
public:
    static constexpr uint32_t InstructionMemoryPort = 0x0A;
    static constexpr int InstructionsPerAccess = 4;

    TSimKorvo8Core(std::string name, uint32_t idcode, uint8_t modeAddress, int portWidth);

    // Bit `bit` of register `reg` (the core's own numbering) reads `value` from now on; a
    // bit outside the register's width frees it.
    void SetStuckRegisterBit(int reg, int bit, bool value);
    // Bit `bit` of the program-visible memory cell at `address` (the core's main data
    // memory) reads `value`; a bit outside 0..7 frees the cell.
    void SetStuckBit(uint32_t address, int bit, bool value);
    int ExecutedInstructions() const { return FExecuted; }
    int SubstitutedInstructions() const { return FSubstituted; }

protected:
    uint32_t CaptureRegister(uint8_t address) override;
    void UpdateRegister(uint8_t address, uint32_t value) override;
    void InstructionLoaded() override;
    void ResetApplied() override { ResetCore(); }

    // ---- What a core supplies ----
    virtual void ExecuteSubstituted() = 0;
    // One instruction of the program; false when it is the breakpoint (nothing done).
    virtual bool ExecuteProgramInstruction() = 0;
    virtual void ResetCore() = 0;
    // The port's start address when a transfer starts, and its units.
    virtual uint32_t PortStart() = 0;
    virtual uint32_t PortRead(uint32_t mode, uint32_t address) = 0;
    virtual void PortWrite(uint32_t mode, uint32_t address, uint32_t value) = 0;
    // A read-only view of the debug unit (address 0x40 + index), or none.
    virtual std::optional<uint32_t> View(uint8_t address) {
        (void)address;
        return std::nullopt;
    }

    // A register's value as the fault knob lets it read.
    uint32_t Faulty(int reg, uint32_t value) const;
    uint8_t FaultyCell(uint32_t address, uint8_t value) const;
    int PortWidth() const { return FPortWidth; }

private:
    class TMemoryPort;

    uint8_t FModeAddress;
    int FPortWidth;
    uint32_t FPortMode = 0;
    uint32_t FPortAddress = 0;
    int FExecuted = 0;
    int FSubstituted = 0;
    int FStuckRegister = -1;
    int FStuckRegisterBit = 0;
    bool FStuckRegisterValue = false;
    std::map<uint32_t, std::pair<int, bool>> FStuckCells;
};

} // namespace sim
