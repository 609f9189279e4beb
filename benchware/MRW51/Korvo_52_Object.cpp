/*
 * Describes two related cores to their base class through register lists and port modes. The
 * second core extends the first one's register list and inherits its tested registers and port
 * modes, so a change to those affects both. Space 0 has fixed modes here, with no choice between
 * internal and external memory.
 */
#include "benchware/MRW51/Korvo_52_Object.h"

#include <algorithm>

namespace benchware {

TKorvo_Base_51::TRegisterArray TKorvo_MRW52::GetListedRegisters() {
    return {eRegister_ACC,   eRegister_PC,    eRegister_SP,  eRegister_B,   eRegister_PSW,   eRegister_DPL,
            eRegister_DPH,   eRegister_P0,    eRegister_P1,  eRegister_P2,  eRegister_P3,    eRegister_CKCON,
            eRegister_IEN0,  eRegister_IEN1,  eRegister_IP0, eRegister_IP1, eRegister_IRCON, eRegister_PCON,
            eRegister_R0,    eRegister_R1,    eRegister_R2,  eRegister_R3,  eRegister_R4,    eRegister_R5,
            eRegister_R6,    eRegister_R7,    eRegister_R01, eRegister_R23, eRegister_R45,   eRegister_R67,
            eRegister_R0123, eRegister_R4567, eRegister_DPTR};
}

// Not a subset of the listed registers: IE, IP and XP appear only here.
TKorvo_Base_51::TRegisterArray TKorvo_MRW52::GetTestedRegisters() {
    return {eRegister_ACC, eRegister_PC,    eRegister_SP,    eRegister_B,   eRegister_PSW,
            eRegister_DPL, eRegister_DPH,   eRegister_IE,    eRegister_IP,  eRegister_R0,
            eRegister_R1,  eRegister_R2,    eRegister_R3,    eRegister_R4,  eRegister_R5,
            eRegister_R6,  eRegister_R7,    eRegister_R01,   eRegister_R23, eRegister_R45,
            eRegister_R67, eRegister_R0123, eRegister_R4567, eRegister_XP,  eRegister_DPTR};
}

uint32_t TKorvo_MRW52::GetPortReadMode(int32_t ASpace) {
    switch (ASpace) {
    case 0:
        return 4;
    case 8:
    case 9:
        return 5;
    default:
        // Spaces 10 and 11 end here too, in line with their size of 0.
        return 0;
    }
}

uint32_t TKorvo_MRW52::GetPortWriteMode(int32_t ASpace) {
    switch (ASpace) {
    case 0:
        return 2;
    case 8:
    case 9:
        return 3;
    default:
        return 0;
    }
}

TKorvo_Base_51::TRegisterArray TKorvo_MRW52_Wishbone::GetListedRegisters() {
    TRegisterArray registers = TKorvo_MRW52::GetListedRegisters();
    // Stepping past the match relies on R7 being in the inherited list; without it, this would
    // advance beyond the end.
    const auto afterR7 = std::find(registers.begin(), registers.end(), eRegister_R7) + 1;
    // R7 is at index 25, so the three new registers take 26 to 28 and R01 moves to 29.
    registers.insert(afterR7, {eRegister_WBT0, eRegister_WBT1, eRegister_WBTAG});
    return registers;
}

} // namespace benchware
