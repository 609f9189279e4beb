// The ARM920T on the ARM9TDMI protocol: its system control coprocessor (CP15) through
// scan chain 15. At every stop the driver records which of the MMU and caches are on and
// keeps the fault status and address registers that its own accesses would overwrite; it
// switches the MMU and caches off for downloads and physical memory access, keeps a
// write-back data cache and the instruction cache coherent after each memory write, and
// walks the translation tables.
#pragma once

#include <array>

#include "benchware/ARM9/Rt_ARM_Core_9TDMI.h"

namespace benchware {

class TARM920T : public TARM9TDMI {
public:
    static constexpr uint8_t cProcessorKind = 13;

    TARM920T();

    // ---- IARMv4TDriver ----
    void ReadTranslationTableBase(int64_t& Value) override;
    void SupportsFinePageTables(bool& Value) override { Value = true; }
    void RestoreMMUAndCaches() override;
    void DisableMMUAndCaches() override;
    void DisableMMUAndCachesSelected(bool MMU, bool DCache, bool ICache) override;

    // ---- IKorvoDriver ----
    void ResetProcessor() override;

    bool MMUEnabled() const { return FMMUEnabled; }
    bool ICacheEnabled() const { return FICacheEnabled; }
    bool DCacheEnabled() const { return FDCacheEnabled; }
    // Instruction fault status and address, data fault status and address, as saved.
    std::array<uint32_t, 4> SavedFaultRegisters() const {
        return {FSavedInstrFSR, FSavedInstrFAR, FSavedDataFSR, FSavedDataFAR};
    }

protected:
    void SaveSystemState() override;
    void RestoreSystemState() override;
    void AfterMemoryWrite(uint32_t Address, uint32_t Value, int Size) override;

    // ---- Scan chain 15 ----
    uint32_t ReadCP15Physical(int Register, int Bit);
    void WriteCP15Physical(int Register, int Bit, uint32_t Value);
    void ExecuteCP15(uint32_t Instruction, uint32_t Access);
    uint32_t ReadCP15Interpreted(uint32_t Instruction);
    void WriteCP15Interpreted(uint32_t Instruction, uint32_t Value, uint32_t Address);

private:
    bool FMMUEnabled = false;
    bool FICacheEnabled = false;
    bool FDCacheEnabled = false;
    uint32_t FSavedInstrFSR = 0;
    uint32_t FSavedInstrFAR = 0;
    uint32_t FSavedDataFSR = 0;
    uint32_t FSavedDataFAR = 0;
    bool FMaintaining = false;
};

} // namespace benchware
