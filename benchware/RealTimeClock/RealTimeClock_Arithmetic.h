// The real-time clocks' data formats: BCD bytes, the TP2 clock's registers and the 3000
// clock's date-and-time block, each to and from a date and time.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <utility>

#include <QDateTime>

#include "platform/Exception.h"

namespace benchware {

// Registers that hold no date or time.
RACKMERE_DECLARE_EXCEPTION(EClockDateError, Exception)

inline uint8_t ToBCD(int32_t Value) {
    return uint8_t(((Value / 10) << 4) | (Value % 10));
}
inline int32_t FromBCD(uint8_t Bcd) {
    return ((Bcd >> 4) & 0x0F) * 10 + (Bcd & 0x0F);
}

namespace RtcTP2 {
constexpr uint8_t Control = 13;
constexpr uint8_t Status = 14;
constexpr uint8_t ReadControlValue = 0x18; // written before every date read
constexpr uint8_t WriteBit = 0x80;
// The register writes that set a date and time, in their order: 0 hundredths, 1 seconds,
// 2 minutes, 3 hours, 5 day, 6 month (bit 7 for 2000-2099), 7 year in the century.
std::array<std::pair<uint8_t, uint8_t>, 7> DateTimeRegisters(const QDateTime& Value);
// Registers 0, 1, 2, 3, 5, 6 and 7 as read; registers that form no date raise
// EClockDateError.
QDateTime DecodeDateTime(const std::array<uint8_t, 7>& Registers);
} // namespace RtcTP2

namespace Rtc3000 {
constexpr uint8_t WriteDateTime = 0x12;
constexpr uint8_t ReadDateTime = 0x92;
constexpr uint8_t WriteControl = 0x10;
constexpr uint8_t WriteStatus = 0x11;
constexpr uint8_t ReadControl = 0x90;
constexpr uint8_t ReadStatus = 0x91;
// Seconds, minutes, hours, day, day of the week (1 Monday to 7 Sunday), month, year - 2000.
std::array<uint8_t, 7> EncodeBlock(const QDateTime& Value);
// The block's date and time; none when it forms none (a clock never set).
std::optional<QDateTime> DecodeBlock(const std::array<uint8_t, 7>& Block);
} // namespace Rtc3000

} // namespace benchware
