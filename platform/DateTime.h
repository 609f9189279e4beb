// TDateTime: days since 1899-12-30 as a double; the fraction is the time of day.
#pragma once

#include <cstdint>

#include <QDateTime>

struct TDateTime {
    double Value = 0.0;

    constexpr TDateTime() = default;
    constexpr explicit TDateTime(double v)
        : Value(v) {}

    static TDateTime FromQDateTime(const QDateTime& dt);
    // The local time of a moment in milliseconds since 1970-01-01 UTC: the same value as
    // FromQDateTime of that moment, read from the C library's local time without building
    // a QDateTime.
    static TDateTime FromUnixMSecs(int64_t msecs);
    static TDateTime FromDate(const QDate& d);
    // Raises EConvertError for an hour, minute, second or millisecond out of range.
    static TDateTime EncodeTime(int hour, int minute, int second, int msec);
    // Raises EConvertError for a date that does not exist.
    static TDateTime EncodeDate(int year, int month, int day);
    static TDateTime Now();

    // Local time, millisecond resolution; times before 1899-12-30 count the fraction
    // backwards as the class library does.
    QDateTime ToQDateTime() const;
    QDate Date() const;
    QTime Time() const;

    constexpr bool operator==(const TDateTime&) const = default;
    constexpr auto operator<=>(const TDateTime& o) const { return Value <=> o.Value; }
};
