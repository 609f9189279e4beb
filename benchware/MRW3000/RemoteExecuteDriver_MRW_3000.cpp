/*
 * Configures the flash writer for one flash section, translates chunk addresses, sends erase
 * commands and patches the checksum of an image starting at address 0.
 */
#include "benchware/MRW3000/RemoteExecuteDriver_MRW_3000.h"

#include "rtl/files/Rt_SpecialFolders.h"

namespace benchware {

QString TRED_VARNOX_MRW3000::ProgramFile() {
    return SpecialFolder_VarnoxSystem() + QStringLiteral("Templates/MIPS_VARNOX_MRW3000.hex");
}

int32_t TRED_VARNOX_MRW3000::SetDefaults() {
    FBufferSize = 512;
    Initialize(ProgramFile(), 0, 0, cDataBuffer, 0);
    AddSection(0, cFlashStart, cFlashEnd);
    return 1;
}

// Converts in place: 0x10020000 with length 512 becomes halfword offset 0x10000 with length 1024.
void TRED_VARNOX_MRW3000::ConvertChunk(int32_t, uint32_t& Address, uint32_t& Length) {
    Address = (Address - cFlashStart) / 2;
    Length *= 2;
}

int32_t TRED_VARNOX_MRW3000::EraseSectors(int32_t Section, int32_t FirstSector, int32_t LastSector) {
    // An empty range sends no command and returns success.
    int32_t status = cAgentStatus_Success;
    for (int32_t sector = FirstSector; sector <= LastSector; ++sector) {
        const uint32_t offset = SectorToAddress(Section, sector) - cFlashStart;
        status = Command(cAgentCommand_Erase, {offset, offset, TimingKHz()});
    }
    return status;
}

void FixUpImage(TDataChunkImage& Image) {
    constexpr int32_t cWords = 8;
    constexpr int32_t cChecksumWord = 5;
    // Each element holds one byte, so eight words need 32 elements; shorter images stay unchanged.
    if (Image.StartAddress != 0 || !Image.Data || Image.WordCount < 4 * cWords ||
        Image.Data->size() < size_t(4 * cWords))
        return;
    uint32_t* units = Image.Data->data();
    uint32_t sum = 0;
    // Skipping the checksum word makes its old content irrelevant, so repeating the fix-up gives
    // the same result.
    for (int32_t w = 0; w < cWords; ++w)
        if (w != cChecksumWord) sum += DecodeWord(units + 4 * w, false);
    // Unsigned wraparound gives the negative: a sum of 0x10 stores 0xFFFFFFF0.
    EncodeWord(0u - sum, units + 4 * cChecksumWord, false);
}

int32_t TRED_VARNOX_MRW3000::PrepareImage(TDataChunkImage& Image) {
    FixUpImage(Image);
    return 0;
}

} // namespace benchware
