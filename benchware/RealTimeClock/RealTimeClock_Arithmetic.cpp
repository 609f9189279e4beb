/*
 * Converts between a QDateTime and the BCD bytes of two real-time clocks. Both decoders pass their
 * fields through one helper that checks date and time, so a field out of range gives no value; the
 * TP2 decoder turns that into an exception, the 3000 one hands it on as an empty optional.
 */
#include "benchware/RealTimeClock/RealTimeClock_Arithmetic.h"

namespace benchware {

namespace {
std::optional<QDateTime> MakeDateTime(int Year, int Month, int Day, int Hour, int Minute, int Second,
                                      int Msec) {
    const QDate date(Year, Month, Day);
    const QTime time(Hour, Minute, Second, Msec);
    if (!date.isValid() || !time.isValid()) return std::nullopt;
    return QDateTime(date, time);
}
} // namespace

namespace RtcTP2 {

std::array<std::pair<uint8_t, uint8_t>, 7> DateTimeRegisters(const QDateTime& Value) {
    const QDate d = Value.date();
    const QTime t = Value.time();
    // Bit 7 of the month carries the century, since register 7 holds just two year digits: January
    // 2000 gives 0x81, December 1999 gives 0x12.
    const uint8_t month = uint8_t(ToBCD(d.month()) | (d.year() >= 2000 ? 0x80 : 0));
    return {{{0, ToBCD(t.msec() / 10)},
             {1, ToBCD(t.second())},
             {2, ToBCD(t.minute())},
             {3, ToBCD(t.hour())},
             {5, ToBCD(d.day())},
             {6, month},
             {7, ToBCD(d.year() % 100)}}};
}

QDateTime DecodeDateTime(const std::array<uint8_t, 7>& R) {
    const int year = FromBCD(R[6]) + (R[5] & 0x80 ? 2000 : 1900);
    const auto value = MakeDateTime(year, FromBCD(R[5] & 0x7F), FromBCD(R[4]), FromBCD(R[3] & 0x3F),
                                    FromBCD(R[2]), FromBCD(R[1]), FromBCD(R[0]) * 10);
    if (!value) throw EClockDateError(QStringLiteral("The real time clock holds no valid date and time."));
    return *value;
}

} // namespace RtcTP2

namespace Rtc3000 {

std::array<uint8_t, 7> EncodeBlock(const QDateTime& Value) {
    const QDate d = Value.date();
    const QTime t = Value.time();
    return {ToBCD(t.second()),    ToBCD(t.minute()), ToBCD(t.hour()),       ToBCD(d.day()),
            ToBCD(d.dayOfWeek()), ToBCD(d.month()),  ToBCD(d.year() - 2000)};
}

std::optional<QDateTime> DecodeBlock(const std::array<uint8_t, 7>& B) {
    // The day of the week in B[4] is ignored, and bit 7 of seconds and minutes is masked off
    // before decoding.
    return MakeDateTime(FromBCD(B[6]) + 2000, FromBCD(B[5]), FromBCD(B[3]), FromBCD(B[2]),
                        FromBCD(B[1] & 0x7F), FromBCD(B[0] & 0x7F), 0);
}

} // namespace Rtc3000

} // namespace benchware
