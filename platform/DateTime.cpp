#include "platform/DateTime.h"

#include <cmath>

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

TDateTime TDateTime::Now() {
    return FromQDateTime(QDateTime::currentDateTime());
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
