/*
 * Describes one core to its base class: the registers it lists, the ones to test, and the port
 * mode for each memory space. The register lists are fixed, while the modes of space 0 follow the
 * core's current program memory setting. Reading and writing must agree on a space, and here each
 * write mode is its read mode less 2.
 */
#include "benchware/MRW51/Korvo_51_Object.h"

namespace benchware {

TKorvo_Base_51::TRegisterArray TKorvo_MRW51::GetListedRegisters() {
    return {eRegister_ACC,     eRegister_PC,    eRegister_SP,  eRegister_B,    eRegister_PSW,
            eRegister_DPL,     eRegister_DPH,   eRegister_P0,  eRegister_P1,   eRegister_P2,
            eRegister_P3,      eRegister_IE,    eRegister_IP,  eRegister_SCON, eRegister_SBUF,
            eRegister_TCON,    eRegister_TMOD,  eRegister_TH0, eRegister_TL0,  eRegister_TH1,
            eRegister_TL1,     eRegister_PCON,  eRegister_R0,  eRegister_R1,   eRegister_R2,
            eRegister_R3,      eRegister_R4,    eRegister_R5,  eRegister_R6,   eRegister_R7,
            eRegister_ROMSIZE, eRegister_R01,   eRegister_R23, eRegister_R45,  eRegister_R67,
            eRegister_R0123,   eRegister_R4567, eRegister_XP,  eRegister_DPTR};
}

// Leaves out nine listed registers: SCON, SBUF, TCON, TMOD, TH0, TL0, TH1, TL1 and PCON.
TKorvo_Base_51::TRegisterArray TKorvo_MRW51::GetTestedRegisters() {
    return {eRegister_ACC, eRegister_PC,  eRegister_SP,    eRegister_B,       eRegister_PSW, eRegister_DPL,
            eRegister_DPH, eRegister_P0,  eRegister_P1,    eRegister_P2,      eRegister_P3,  eRegister_IE,
            eRegister_IP,  eRegister_R0,  eRegister_R1,    eRegister_R2,      eRegister_R3,  eRegister_R4,
            eRegister_R5,  eRegister_R6,  eRegister_R7,    eRegister_ROMSIZE, eRegister_R01, eRegister_R23,
            eRegister_R45, eRegister_R67, eRegister_R0123, eRegister_R4567,   eRegister_XP,  eRegister_DPTR};
}

uint32_t TKorvo_MRW51::GetPortReadMode(int32_t ASpace) {
    switch (ASpace) {
    case 0:
        // Asked again on each call, so space 0 matches space 11 (4) or space 10 (12).
        return IsProgramMemoryExternal() ? 4 : 12;
    case 8:
    case 9:
        return 5;
    case 10:
        return 12;
    case 11:
        return 4;
    default:
        return 0;
    }
}

uint32_t TKorvo_MRW51::GetPortWriteMode(int32_t ASpace) {
    switch (ASpace) {
    case 0:
        // Must test the same condition as the read mode, or writes and reads of space 0 would
        // reach different memories.
        return IsProgramMemoryExternal() ? 2 : 10;
    case 8:
    case 9:
        return 3;
    case 10:
        return 10;
    case 11:
        return 2;
    default:
        return 0;
    }
}

} // namespace benchware
