#include "platform/DateTime.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/Exception.h"

namespace {
const QDate kEpoch(1899, 12, 30);
constexpr double kMsecPerDay = 86400000.0;
} // namespace

TDateTime TDateTime::FromDate(const QDate& d) {
    return TDateTime(double(kEpoch.daysTo(d)));
}

TDateTime TDateTime::EncodeDate(int year, int month, int day) {
    const QDate d(year, month, day);
    if (!d.isValid())
        throw EConvertError(
            QStringLiteral("Invalid argument to date encode: %1-%2-%3").arg(year).arg(month).arg(day));
    return FromDate(d);
}

TDateTime TDateTime::EncodeTime(int hour, int minute, int second, int msec) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || msec < 0 ||
        msec > 999)
        throw EConvertError(QStringLiteral("Invalid argument to time encode: %1:%2:%3.%4")
                                .arg(hour)
                                .arg(minute)
                                .arg(second)
                                .arg(msec));
    return TDateTime((((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + msec) / kMsecPerDay);
}

TDateTime TDateTime::FromQDateTime(const QDateTime& dt) {
    const QDateTime local = dt.toLocalTime();
    const double days = double(kEpoch.daysTo(local.date()));
    const double frac = local.time().msecsSinceStartOfDay() / kMsecPerDay;
    // Before the epoch the fraction still counts forward from midnight, as a negative
    // whole day plus a positive fraction written as one negative number.
    return TDateTime(days >= 0 ? days + frac : days - frac);
}

namespace {

// The local time of the last second asked, under the time-zone setting it was read with: a
// run of file ages and time stamps falls mostly into a few seconds. Kept as the day number
// and the fraction of the day at the second's start, so that another moment of the same
// second is a sum.
struct TLocalSecond {
    bool Valid = false;
    std::time_t Secs = 0;
    bool ZoneSet = false;
    std::string Zone;
    double Days = 0;
    double SecondStart = 0; // the fraction of the day, in milliseconds
};

// The entry of the second Secs, read anew when it is another second or the zone changed;
// none when the C library cannot tell the local time.
const TLocalSecond* LocalSecondOf(std::time_t Secs) {
    thread_local TLocalSecond last;
    const char* zone = std::getenv("TZ");
    if (last.Valid && last.Secs == Secs && last.ZoneSet == (zone != nullptr) && (!zone || last.Zone == zone))
        return &last;
    // The time-zone rules are read again when they changed, as every local-time question
    // of the program does.
    tzset();
    std::tm local{};
    last.Valid = false;
    if (!localtime_r(&Secs, &local)) return nullptr;
    const QDate date(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    last.Valid = true;
    last.Secs = Secs;
    last.ZoneSet = zone != nullptr;
    last.Zone = zone ? zone : "";
    last.Days = double(kEpoch.daysTo(date));
    last.SecondStart = ((local.tm_hour * 60.0 + local.tm_min) * 60.0 + std::min(local.tm_sec, 59)) * 1000.0;
    return &last;
}

} // namespace

TDateTime TDateTime::FromUnixMSecs(int64_t msecs) {
    // Whole seconds rounded down, so a moment before 1970 keeps a positive millisecond.
    const int64_t msec = ((msecs % 1000) + 1000) % 1000;
    const std::time_t secs = std::time_t((msecs - msec) / 1000);
    const TLocalSecond* local = LocalSecondOf(secs);
    if (!local) return FromQDateTime(QDateTime::fromMSecsSinceEpoch(msecs));
    const double days = local->Days;
    const double frac = (local->SecondStart + double(msec)) / kMsecPerDay;
    return TDateTime(days >= 0 ? days + frac : days - frac);
}

TDateTime TDateTime::Now() {
    std::timespec now{};
    if (std::timespec_get(&now, TIME_UTC) != TIME_UTC) return FromQDateTime(QDateTime::currentDateTime());
    return FromUnixMSecs(int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000);
}

QDate TDateTime::Date() const {
    return kEpoch.addDays(static_cast<qint64>(std::trunc(Value)));
}

QTime TDateTime::Time() const {
    const double frac = std::fabs(Value - std::trunc(Value));
    int ms = static_cast<int>(std::llround(frac * kMsecPerDay));
    if (ms >= 86400000) ms = 86399999;
    return QTime::fromMSecsSinceStartOfDay(ms);
}

QDateTime TDateTime::ToQDateTime() const {
    return QDateTime(Date(), Time());
}
