/*
 * Reads and writes the firmware's configuration byte through one processor register, where a write
 * is a handshake that the firmware must answer within a time limit.
 */
#include "benchware/BoardController/BoardController_Firmware.h"

#include <cstdlib>

#include "benchware/BoardController/Korvo_Tessaplex_Object.h"

namespace benchware {

namespace {

constexpr int32_t cConfigurationRegister = 5;
constexpr int32_t cHandshakePollMs = 10;
constexpr int32_t cHandshakeTimeoutMs = 500;

} // namespace

bool ReadFirmwareConfiguration(TTessacommController& Controller, TFirmwareConfiguration& Configuration) {
    if (!Controller.IsConnected()) return false;
    Configuration = DecodeFirmwareConfiguration(
        uint8_t(Controller.GetProcessorRegisterValue(cConfigurationRegister)), Controller.IsTp3000());
    return true;
}

bool WriteFirmwareConfiguration(TTessacommController& Controller, const TFirmwareConfiguration& Configuration,
                                const TBoardClock& Clock) {
    if (!Controller.IsConnected()) return false;
    const uint8_t byte = EncodeFirmwareConfiguration(Configuration, Controller.IsTp3000());
    // The encoded byte has bit 0 clear, so adding 1 sets just the apply request: byte 4 is written
    // as 5, and reading 4 back means it was taken.
    Controller.SetProcessorRegisterValue(cConfigurationRegister, byte + 1u);
    const int64_t start = Clock.NowMs();
    bool taken = false;
    for (;;) {
        if (Controller.GetProcessorRegisterValue(cConfigurationRegister) == byte) {
            taken = true;
            break;
        }
        // Checked after the read, so the register is read at least once. The absolute difference
        // also ends the wait if the clock jumps far back.
        if (std::llabs(Clock.NowMs() - start) >= cHandshakeTimeoutMs) break;
        Clock.SleepMs(cHandshakePollMs);
    }
    Controller.SetProcessorRegisterValue(cConfigurationRegister, 0);
    return taken;
}

} // namespace benchware
