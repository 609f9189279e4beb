// What the flash memory utility needs of a remote-execute flash writer, in plain calls: the
// operations of the writer's interface that the dialog uses, in the same order and with
// the same meaning, and the callback through which the writer reports progress and asks
// whether to abort. A writer that fails raises; status results are the agent's codes
// (0 = success).
//
// Sections are the flash ranges the writer may touch; EndAddress is the section's last
// address (inclusive).
#pragma once

#include <cstdint>

class IDataChunkImage;

namespace benchware {

struct TFlashWriterSection {
    uint32_t MemorySpace = 0;
    uint32_t StartAddress = 0;
    uint32_t EndAddress = 0;
};

class IFlashUtilityCallback {
public:
    // Position 0..1000.
    virtual void SetProgress(int32_t Position) noexcept = 0;
    // True when the running operation is to stop.
    virtual bool QueryAbort() noexcept = 0;

protected:
    ~IFlashUtilityCallback() = default;
};

class IFlashUtilityWriter {
public:
    virtual ~IFlashUtilityWriter() = default;

    virtual void SetRAMBaseAddress(uint32_t Address) = 0;
    virtual uint32_t GetRAMBaseAddress() = 0;
    // 1 when the agent program is in target RAM and the RAM it covers is saved; 0 when
    // there is no agent program to load.
    virtual int32_t BeginSession() = 0;
    virtual int32_t EndSession() = 0;
    virtual int32_t ProgramFlash(int32_t Section, IDataChunkImage* Data, bool AutoChecksum,
                                 bool PreserveSectorData, bool ResetAfterLoad, bool VerifyWrite) = 0;
    virtual int32_t BlankCheckSectors(int32_t Section, uint32_t StartSector, uint32_t EndSector) = 0;
    virtual int32_t EraseAddressRange(int32_t Section, uint32_t StartAddress, uint32_t EndAddress,
                                      bool Preserve) = 0;
    virtual int32_t EraseSectorRange(int32_t Section, uint32_t StartSector, uint32_t EndSector) = 0;
    // The number of units that differ.
    virtual int32_t VerifyFlash(int32_t Section, IDataChunkImage* Data, uint32_t Address, uint32_t Count,
                                bool AutoChecksum) = 0;
    virtual void ClearSections() = 0;
    virtual int32_t GetSectionCount() = 0;
    virtual void AddSection(uint32_t MemorySpace, uint32_t StartAddress, uint32_t EndAddress) = 0;
    virtual void RequestAbort() = 0;
    virtual uint32_t SectorToAddress(int32_t Section, uint32_t Sector) = 0;
    virtual TFlashWriterSection GetSection(int32_t Index) = 0;
    virtual uint32_t AddressToSector(int32_t Section, uint32_t Address) = 0;
    virtual bool IsAddressInSection(uint32_t MemorySpace, uint32_t Address) = 0;
    // None detaches the callback.
    virtual void SetCallback(IFlashUtilityCallback* Callback) = 0;
};

} // namespace benchware
