/*
 * Gives the MRW165A its debug register widths and converts between its 24 physical data bytes and
 * the 32-cell logical image, where the eight file registers come first.
 */
#include "benchware/MRW165/Korvo_165A_Object.h"

namespace benchware {

int32_t TKorvo_MRW165A::GetKorvoRegisterWidth(int32_t AIndex) {
    // Debug-unit registers 0 to 14: control, W, PC, SP, -, TRISA..TRISC, -, substitution,
    // port mode, port start, TRISD..TRISF.
    static constexpr int32_t cWidths[15] = {8, 8, 9, 3, 0, 8, 8, 8, 0, 12, 4, 9, 8, 0, 0};
    return AIndex >= 0 && AIndex < 15 ? cWidths[AIndex] : 0;
}

void TKorvo_MRW165A::ReadLogicalDataImage(TDataImage& AImage) {
    AImage.fill(0);
    uint8_t physical[24] = {};
    ReadPhysical(physical, 24);
    for (uint8_t f = 0; f < 8; ++f)
        AImage[f] = ReadFileRegister(f);
    // Physical byte 5 appears at 0x15; bytes 16 to 23 follow at 0x08, so byte 18 appears at 0x0A.
    for (int r = 0; r < 16; ++r)
        AImage[size_t(0x10 + r)] = physical[r];
    for (int r = 0; r < 8; ++r)
        AImage[size_t(0x08 + r)] = physical[16 + r];
}

// Cells 0 to 7 are not taken from the image.
void TKorvo_MRW165A::WriteLogicalDataImage(const TDataImage& AImage) {
    uint8_t physical[24] = {};
    for (int r = 0; r < 16; ++r)
        physical[r] = AImage[size_t(0x10 + r)];
    for (int r = 0; r < 8; ++r)
        physical[16 + r] = AImage[size_t(0x08 + r)];
    WritePhysical(physical, 24);
}

} // namespace benchware
