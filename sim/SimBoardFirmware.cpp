#include "sim/SimBoardFirmware.h"

#include "sim/TessaplexBoard.h"

namespace sim {

namespace {
// The kinds in the order of the driver group; the IDCODEs skip 0x0001B473 and 0x00020473.
const TSimBoardKind Kinds[] = {
    {0x00018473, "Tessaplex-TP1-A", 1},
    {0x00019473, "Tessaplex-TP1-B", 5},
    {0x0001A473, "Tessaplex-TP2-DSK01", 6},
    {0x0001C473, "Tessaplex-3000XN", 7, true, true},
    {0x0001D473, "Tessaplex-3000XN-Update", 7, true, true, true},
    {0x0001E473, "Tessaplex-3000XN-Manufacture", 7, true, true, false, true},
    {0x0001F473, "Tessaplex-3000AL", 7, true},
    {0x00021473, "Tessaplex-3000AL-Update", 7, true, false, true},
    {0x00022473, "Tessaplex-3000AL-Manufacture", 7, true, false, false, true},
    {0x00023473, "Tessaplex-3000LC", 7, true},
    {0x00024473, "Tessaplex-3000LC-Update", 7, true, false, true},
    {0x00025473, "Tessaplex-3000LC-Manufacture", 7, true, false, false, true},
    {0x00026473, "Tessaplex-Custom-1", 6},
};
} // namespace

TSimBoardKind SimBoardKindOf(uint32_t idcode) {
    for (const TSimBoardKind& kind : Kinds)
        if ((kind.Idcode & 0x0FFFFFFF) == (idcode & 0x0FFFFFFF)) return kind;
    TSimBoardKind unknown;
    unknown.Idcode = idcode;
    unknown.Tp3000 = true;
    return unknown;
}

TSimBoardFirmware::TSimBoardFirmware(TSimBoardController& controller)
    : FController(controller) {
    FResults.fill(1);
    FController.SetRegister(RegisterVersion, DefaultVersion);
}

void TSimBoardFirmware::Written(uint8_t address, uint32_t value) {
    switch (address) {
    case RegisterConfiguration:
        // Bit 0 asks to apply the rest; the firmware acknowledges by clearing it. A write
        // without it ends the request and the register shows the applied configuration.
        if (value & 1) {
            if (FIgnoreConfiguration) return;
            FApplied = uint8_t(value & 0xFE);
        }
        FController.SetRegister(RegisterConfiguration, FApplied);
        break;
    case RegisterDebug:
        if (FTestsHung) return;
        // A pulse 1 then 0 starts the self tests; their register then stops reading 0.
        if (value & 1)
            FDebugHigh = true;
        else if (FDebugHigh) {
            FDebugHigh = false;
            FTestsStarted = true;
            FController.SetRegister(RegisterTests, 0xFFFF0000u);
        }
        break;
    case RegisterTests: {
        // A test number in; its number and result out.
        const uint32_t test = value & 0xFFFF;
        const int32_t result = test < FResults.size() ? FResults[test] : 0;
        if (FTestsHung || result == Unanswered) return;
        FController.SetRegister(RegisterTests, (test << 16) | uint32_t(result));
        break;
    }
    default:
        break;
    }
}

} // namespace sim
