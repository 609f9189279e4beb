// A remote-execute flash writer with a fixed command set for its target program:
//   40 start-up after loading (flash region start, 16)
//   50 sector check before erasing and programming (first sector, last sector)
//   51 program from the data buffer (flash address, buffer address, length, kHz)
//   52 erase (first sector, last sector, kHz)
//   56 verify after programming (flash address, buffer address, length)
// A data buffer of 512 units and command and result blocks of 20 units. A concrete writer
// may change how a chunk's address and length reach the target program and how a range
// is erased; the sector check always names the sectors of the range being written.
#pragma once

#include "benchware/RemoteExecute/Rt_AbstractRemoteExecuteBaseDriver.h"

namespace benchware {

inline constexpr uint32_t cAgentCommand_StartUp = 40;
inline constexpr uint32_t cAgentCommand_CheckSectors = 50;
inline constexpr uint32_t cAgentCommand_Program = 51;
inline constexpr uint32_t cAgentCommand_Erase = 52;
inline constexpr uint32_t cAgentCommand_Verify = 56;

class TRemoteExecuteBaseDriver : public TAbstractRemoteExecuteBaseDriver {
public:
    TRemoteExecuteBaseDriver(IKorvoDriver* ADriver, uint8_t AConstructionFlag)
        : TAbstractRemoteExecuteBaseDriver(ADriver, AConstructionFlag) {}

    int32_t GetDataBufferSize() override { return 512; }
    int32_t GetCommandBlockSize() override { return 20; }
    int32_t GetResultBlockSize() override { return 20; }

    // Command 50 with the sectors holding the two addresses; its status.
    int32_t CheckSectors(int32_t Section, uint32_t FirstAddress, uint32_t LastAddress);
    // Loads and unloads the target program once.
    void ResetWriter();

    // Sector check, then 51 and, when asked and 51 succeeded, 56.
    int32_t ProgramFromBuffer(int32_t Section, uint32_t SourceAddress, uint32_t TargetAddress, int32_t Count,
                              bool Verify) override;
    // Sector check, then the erase of EraseSectors.
    int32_t EraseFlashRange(int32_t Section, uint32_t StartAddress, uint32_t EndAddress) override;
    // Command 40 with the first region's start.
    int32_t AfterProgramLoaded() override;

protected:
    // The flash address and length as the target program takes them in 51 and 56.
    virtual void ConvertChunk(int32_t Section, uint32_t& Address, uint32_t& Length) {
        (void)Section;
        (void)Address;
        (void)Length;
    }
    // One 52 over the sectors.
    virtual int32_t EraseSectors(int32_t Section, int32_t FirstSector, int32_t LastSector);
    uint32_t TimingKHz() const { return GetCoreClockHz() / 1000; }
    int32_t Command(uint32_t Code, const std::vector<uint32_t>& Params);
};

} // namespace benchware
