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
// run of file ages and time stamps falls mostly into a few seconds.
struct TLocalSecond {
    bool Valid = false;
    std::time_t Secs = 0;
    bool ZoneSet = false;
    std::string Zone;
    std::tm Local{};
};

bool LocalTimeOf(std::time_t Secs, std::tm& Local) {
    thread_local TLocalSecond last;
    const char* zone = std::getenv("TZ");
    if (last.Valid && last.Secs == Secs && last.ZoneSet == (zone != nullptr) &&
        (!zone || last.Zone == zone)) {
        Local = last.Local;
        return true;
    }
    // The time-zone rules are read again when they changed, as every local-time question
    // of the program does.
    tzset();
    if (!localtime_r(&Secs, &Local)) return false;
    last.Valid = true;
    last.Secs = Secs;
    last.ZoneSet = zone != nullptr;
    last.Zone = zone ? zone : "";
    last.Local = Local;
    return true;
}

} // namespace

TDateTime TDateTime::FromUnixMSecs(int64_t msecs) {
    // Whole seconds rounded down, so a moment before 1970 keeps a positive millisecond.
    const int64_t msec = ((msecs % 1000) + 1000) % 1000;
    const std::time_t secs = std::time_t((msecs - msec) / 1000);
    std::tm local{};
    if (!LocalTimeOf(secs, local)) return FromQDateTime(QDateTime::fromMSecsSinceEpoch(msecs));
    const QDate date(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    const double days = double(kEpoch.daysTo(date));
    const double frac =
        (((local.tm_hour * 60.0 + local.tm_min) * 60.0 + std::min(local.tm_sec, 59)) * 1000.0 +
         double(msec)) /
        kMsecPerDay;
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
