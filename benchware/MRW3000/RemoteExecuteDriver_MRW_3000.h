// The MRW3000's flash writer: its target program runs from address 0 of the core's main
// memory (command block at 0, result block at 20, entry at 40, data buffer at 0xC00) and
// programs the 32 MB flash at 0x10000000 in 128 KB sectors and 512-byte pages. The
// target program takes flash offsets in halfwords from the region's start and lengths
// doubled, erases one sector per command, and ends in a branch-to-itself.
//
// The program shipped as System/Templates/MIPS_VARNOX_MRW3000.hex is a stand-in for the
// real target program: its entry branches over a header (at 48 the word 0x4D525746 and
// at 52 the address of its halt loop), which the board simulator recognises and whose
// commands it carries out by behaviour.
#pragma once

#include "benchware/RemoteExecute/Rt_RemoteExecuteBaseDriver.h"

namespace benchware {

class TRED_VARNOX_MRW3000 : public TRemoteExecuteBaseDriver {
public:
    static constexpr uint32_t cFlashStart = 0x10000000;
    // The region's last byte: the writer's sections end on their last address (32 MB).
    static constexpr uint32_t cFlashEnd = 0x11FFFFFF;
    static constexpr uint32_t cSectorSize = 0x20000;
    static constexpr uint32_t cPageSize = 512;
    static constexpr uint32_t cDataBuffer = 0xC00;
    // b . (beq $0,$0,-1)
    static constexpr uint32_t cHaltLoop = 0x1000FFFF;

    TRED_VARNOX_MRW3000(IKorvoDriver* ADriver, uint8_t AConstructionFlag)
        : TRemoteExecuteBaseDriver(ADriver, AConstructionFlag) {}

    // The target program in the System folder's Templates.
    static QString ProgramFile();

    int32_t SetDefaults() override;
    int32_t GetDataBufferSize() override { return int32_t(FBufferSize); }
    int32_t GetByteOrder() override { return 1; }
    uint32_t HaltLoopWord() override { return cHaltLoop; }
    int32_t AddressToSector(int32_t, uint32_t Address) override {
        return int32_t((int64_t(Address) - cFlashStart) / cSectorSize);
    }
    uint32_t SectorToAddress(int32_t, int32_t Sector) override {
        return uint32_t(cFlashStart + int64_t(Sector) * cSectorSize);
    }
    int32_t AddressToBlock(int32_t, uint32_t Address) override { return int32_t(Address / cPageSize); }
    uint32_t BlockToAddress(int32_t, int32_t Block) override { return uint32_t(Block) * cPageSize; }
    // A chunk at address 0 gets the word at 20 that makes its first eight words (least
    // significant byte first) sum to 0.
    int32_t PrepareImage(TDataChunkImage& Image) override;

protected:
    void ConvertChunk(int32_t Section, uint32_t& Address, uint32_t& Length) override;
    // One 52 per sector, with its offset from the region's start; every sector is tried,
    // the last one's status answers.
    int32_t EraseSectors(int32_t Section, int32_t FirstSector, int32_t LastSector) override;

private:
    uint32_t FBufferSize = 512;
};

// The fix-up of PrepareImage on a bare image.
void FixUpImage(TDataChunkImage& Image);

} // namespace benchware
