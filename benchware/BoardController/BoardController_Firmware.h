// The controller firmware's configuration (register 5, "Configuration"): which connectors
// join the soft JTAG chain, what boots the daughter-board FPGA at power-up and, on the
// 3000 boards, whether the USB mass storage device is on.
//
// Byte layout: bit 0 apply request; bits 1-2 boot source (0 none, 1 serial flash, 2 first
// example on the SD card, 3 the FPGA's own flash); bits 3-6 User Header A, User Header B,
// Peripheral Board A, Peripheral Board B; bit 7 mass storage on the 3000 boards,
// Peripheral Board C on the others. A write sets the apply bit and waits for the firmware
// to take the request (it answers the byte without the bit), then clears the register.
#pragma once

#include <cstdint>

#include "benchware/BoardController/BoardController_Arithmetic.h"
#include "benchware/BoardController/SpiFlash_Devices.h"

namespace benchware {

class TTessacommController;

// Reads the configuration register once.
bool ReadFirmwareConfiguration(TTessacommController& Controller, TFirmwareConfiguration& Configuration);
// Writes it with the firmware's handshake: polls every 10 ms for at most 500 ms on Clock;
// true when the firmware took the request.
bool WriteFirmwareConfiguration(TTessacommController& Controller, const TFirmwareConfiguration& Configuration,
                                const TBoardClock& Clock = TBoardClock::Steady());

} // namespace benchware
