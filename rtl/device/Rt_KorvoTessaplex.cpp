/*
 * Translates between board kinds, display names and controller IDCODEs through one constant table.
 * Name and code lookups index it by kind after a range check, while recognising a device scans it
 * with CompareIdCodes, and both predicates rest on that scan. No state is kept here, but an error
 * raised by the comparison reaches the caller.
 */
#include "rtl/device/Rt_KorvoTessaplex.h"

#include "rtl/device/Rt_KorvoDeviceBinders.h"
#include "rtl/device/Rt_KorvoDevices.h"

namespace {

// An entry's position is its kind's ordinal, so the table must follow the enum's order.
struct TTessaplexKindEntry {
    const char* Name;
    uint32_t ControllerIdCode;
};

// Not a run: 0x0001B473 and 0x00020473 belong to no board.
const TTessaplexKindEntry cTessaplexKinds[cTessaplexKindCount] = {
    {"Tessaplex-TP1-A", 0x00018473},
    {"Tessaplex-TP1-B", 0x00019473},
    {"Tessaplex-TP2-DSK01", 0x0001A473},
    {"Tessaplex-3000XN", 0x0001C473},
    {"Tessaplex-3000XN-Update", 0x0001D473},
    {"Tessaplex-3000XN-Manufacture", 0x0001E473},
    {"Tessaplex-3000AL", 0x0001F473},
    {"Tessaplex-3000AL-Update", 0x00021473},
    {"Tessaplex-3000AL-Manufacture", 0x00022473},
    {"Tessaplex-3000LC", 0x00023473},
    {"Tessaplex-3000LC-Update", 0x00024473},
    {"Tessaplex-3000LC-Manufacture", 0x00025473},
    {"Tessaplex-Custom-1", 0x00026473},
};

bool IsRealKind(TTessaplexKind AKind) {
    return AKind >= 0 && AKind < cTessaplexKindCount;
}

} // namespace

QString GetTessaplexKindName(TTessaplexKind AKind) {
    return IsRealKind(AKind) ? QString::fromLatin1(cTessaplexKinds[AKind].Name) : u"Unknown"_qs;
}

uint32_t GetTessaplexControllerIdCode(TTessaplexKind AKind) {
    return IsRealKind(AKind) ? cTessaplexKinds[AKind].ControllerIdCode : 0;
}

TTessaplexKind GetTessaplexKindFromIdCode(uint32_t IdCode) {
    // Where the masked codes decide, 0x20018473 loses its version digit, equals entry 0 and gives
    // kind 0.
    for (int i = 0; i < cTessaplexKindCount; ++i)
        if (CompareIdCodes(IdCode, cTessaplexKinds[i].ControllerIdCode))
            return static_cast<TTessaplexKind>(i);
    return eTessaplexUnknown;
}

bool IdCodeIsTessaplexController(uint32_t IdCode) {
    return GetTessaplexKindFromIdCode(IdCode) != eTessaplexUnknown;
}

bool DeviceIsTessaplexController(IKorvoDevice* KorvoDevice) {
    return KorvoDevice && IdCodeIsTessaplexController(KorvoDevice->GetIdCode());
}
