#include "benchware/MRW165/Korvo_165B_Object.h"

namespace benchware {

int32_t TKorvo_MRW165B::GetKorvoRegisterWidth(int32_t AIndex) {
    // Debug-unit registers 0 to 14: control, W, PC, SP, -, TRISA..TRISC, -, substitution,
    // port mode, port start, TRISD..TRISF.
    static constexpr int32_t cWidths[15] = {8, 8, 11, 3, 6, 8, 8, 8, 0, 12, 4, 11, 0, 0, 0};
    return AIndex >= 0 && AIndex < 15 ? cWidths[AIndex] : 0;
}

} // namespace benchware
