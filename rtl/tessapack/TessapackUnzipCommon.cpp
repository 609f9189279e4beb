/*
 * Converts between the program's values and those stored in the archive: deflate levels and flags,
 * packed DOS time stamps, and code page text. The functions keep no state, so they can be called
 * in any order. A time stamp does not always survive the round trip, because encoding drops odd
 * seconds and decoding repairs impossible fields.
 */
#include "rtl/tessapack/TessapackUnzipCommon.h"

#include <QDate>
#include <QTime>

#include "platform/CodePage.h"

int TessapackZlibLevel(TTessapackCompressionLevel Level) {
    // The order of the enumerators sets the level, so inserting or moving one changes the
    // compression.
    return int(Level);
}

uint16_t TessapackFlagsForLevel(TTessapackCompressionLevel Level) {
    switch (Level) {
    case clFastest:
        return 6;
    case clFaster:
        return 4;
    case clTightest:
        return 2;
    default:
        return 0;
    }
}

uint32_t DateTimeToDosDateTime(const TDateTime& Value) {
    const QDate date = Value.Date();
    const QTime time = Value.Time();
    // The year field has seven bits counted from 1980, hence the limit of 2107.
    if (!date.isValid() || date.year() < 1980 || date.year() > 2107) return 0;
    const uint32_t dosDate = (uint32_t(date.year() - 1980) << 9) | (uint32_t(date.month()) << 5) | date.day();
    // Seconds are halved to fit five bits: 31 is stored as 15 and reads back as 30.
    const uint32_t dosTime =
        (uint32_t(time.hour()) << 11) | (uint32_t(time.minute()) << 5) | uint32_t(time.second() / 2);
    return (dosDate << 16) | dosTime;
}

TDateTime DosDateTimeToDateTime(uint32_t Value) {
    const uint32_t dosTime = Value & 0xFFFF;
    const uint32_t dosDate = Value >> 16;
    const int year = 1980 + int(dosDate >> 9);
    int month = int((dosDate >> 5) & 15);
    int day = int(dosDate & 31);
    if (!QDate::isValid(year, month, day)) {
        if (month == 0) month = 1;
        if (month > 12) month = 12;
        if (day == 0) day = 1;
        // The month must be in range by now, or there would be no day count to clamp to; 31
        // February 2023 becomes the 28th.
        const int last = QDate(year, month, 1).daysInMonth();
        if (day > last) day = last;
    }
    int hour = int(dosTime >> 11);
    int minute = int((dosTime >> 5) & 63);
    int second = int(dosTime & 31) * 2;
    const bool midnightEnd = hour == 24 && minute == 0 && second == 0;
    if (!midnightEnd && (hour > 23 || minute > 59 || second > 59)) {
        // An excess hour wraps to 0 while minutes and seconds stop at 59, so 25:10:00 becomes
        // 00:10:00.
        if (hour > 23) hour = 0;
        if (minute > 59) minute = 59;
        if (second > 59) second = 59;
    }
    // 24:00:00 is the end of the day, which is midnight of the next one.
    return TDateTime(TDateTime::EncodeDate(year, month, day).Value +
                     (hour * 3600 + minute * 60 + second) / 86400.0);
}

QByteArray TessapackTextToBytes(const QString& Text) {
    return StringToAnsi(Text);
}

QString TessapackBytesToText(const QByteArray& Bytes) {
    return AnsiToString(Bytes);
}
