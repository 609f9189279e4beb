// The maker's development boards, told apart by the IDCODE of the board controller, the
// device on the board chain that identifies the board.
#pragma once

#include <cstdint>

#include <QString>

#include "rtl/idl/KorvoDeviceInterfaces.h"
#include "rtl/idl/KorvoTessaplexInterfaces.h"

inline constexpr int cTessaplexKindCount = eTessaplexCustom1 + 1; // the real board kinds

// The display name ("Tessaplex-TP1-A" ...) and the controller IDCODE of a real kind;
// "Unknown" and 0 for eTessaplexUnknown.
QString GetTessaplexKindName(TTessaplexKind AKind);
uint32_t GetTessaplexControllerIdCode(TTessaplexKind AKind);

// The first kind whose controller IDCODE matches (CompareIdCodes); eTessaplexUnknown when
// none does, so that an unknown controller is never taken for a real board.
TTessaplexKind GetTessaplexKindFromIdCode(uint32_t IdCode);
bool IdCodeIsTessaplexController(uint32_t IdCode);
// False for no device; else whether the device's IDCODE is that of a board controller.
bool DeviceIsTessaplexController(IKorvoDevice* KorvoDevice);
