#include "rtl/util/RT_Dates.h"

#include <chrono>
#include <thread>

#include <QFileInfo>
#include <QLocale>

#include "platform/Exception.h"
#include "rtl/util/RT_Strings.h"

namespace {

constexpr int64_t cSecondsPerDay = 86400;

int64_t SecondsOf(const TTime& t) {
    return int64_t(t.Hours) * 3600 + int64_t(t.Minutes) * 60 + t.Seconds;
}

QDate DateOf(const TDate& d, const char* what) {
    const QDate date(d.Year, d.Month, d.Day);
    if (!date.isValid())
        throw EConvertError(QStringLiteral("%1 is not a valid date: year %2, month %3, day %4")
                                .arg(QLatin1String(what))
                                .arg(d.Year)
                                .arg(d.Month)
                                .arg(d.Day));
    return date;
}

// The user's long time format without a time zone: a zone in a time of day (and in file
// name stamps) says nothing the caller asked for.
QString LongTimeFormat() {
    const QString format = QLocale().timeFormat(QLocale::LongFormat);
    QString result;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == QLatin1Char('\'')) { // quoted literal, copied as it is
            const qsizetype close = format.indexOf(QLatin1Char('\''), i + 1);
            const qsizetype end = close < 0 ? format.size() : close + 1;
            result += QStringView(format).mid(i, end - i);
            i = end - 1;
        } else if (c == QLatin1Char('t')) {
            while (i + 1 < format.size() && format[i + 1] == QLatin1Char('t'))
                ++i;
            while (!result.isEmpty() && result.back().isSpace())
                result.chop(1);
        } else {
            result += c;
        }
    }
    return result.trimmed();
}

QString ShortDateText(const QDate& date) {
    return QLocale().toString(date, QLocale::ShortFormat);
}

int32_t PackFileDate(const QDate& date, const QTime& time) {
    if (!date.isValid() || !time.isValid() || date.year() < 1980 || date.year() > 2107) return -1;
    const uint32_t packedDate =
        uint32_t(date.year() - 1980) << 9 | uint32_t(date.month()) << 5 | uint32_t(date.day());
    const uint32_t packedTime =
        uint32_t(time.hour()) << 11 | uint32_t(time.minute()) << 5 | uint32_t(time.second() / 2);
    return int32_t(packedDate << 16 | packedTime);
}

} // namespace

void GetCurrentTimeRec(TTime& TimeRecord) {
    const QTime now = QTime::currentTime();
    TimeRecord.Hours = uint16_t(now.hour());
    TimeRecord.Minutes = uint16_t(now.minute());
    TimeRecord.Seconds = uint16_t(now.second());
    TimeRecord.MilliSeconds = uint16_t(now.msec());
}

void GetCurrentDate(TDate& DateRecord) {
    const QDate today = QDate::currentDate();
    DateRecord.Year = uint16_t(today.year());
    DateRecord.Month = uint16_t(today.month());
    DateRecord.Day = uint16_t(today.day());
}

void TimeRecordToSeconds(const TTime& TimeRecord, int32_t& Seconds) {
    Seconds = int32_t(SecondsOf(TimeRecord));
}

void SecondsToTimeRecord(TTime& TimeRecord, int64_t Seconds) {
    if (Seconds < 0 || Seconds / 3600 > 0xFFFF)
        throw EConvertError(QStringLiteral("%1 seconds do not fit a time record").arg(Seconds));
    TimeRecord.Hours = uint16_t(Seconds / 3600);
    TimeRecord.Minutes = uint16_t(Seconds % 3600 / 60);
    TimeRecord.Seconds = uint16_t(Seconds % 60);
}

void GetElapsedTime(const TTime& Start, const TTime& Stop, TTime& Elapsed) {
    int64_t stop = SecondsOf(Stop);
    if (stop < SecondsOf(Start)) stop += cSecondsPerDay;
    SecondsToTimeRecord(Elapsed, stop - SecondsOf(Start));
}

void GetElapsedTimeDate(const TTime& Start, const TTime& Stop, TTime& Elapsed, const TDate& StartDate,
                        const TDate& StopDate) {
    const int64_t days = DateOf(StartDate, "Start date").daysTo(DateOf(StopDate, "Stop date"));
    const int64_t total = days * cSecondsPerDay + SecondsOf(Stop) - SecondsOf(Start);
    if (total < 0)
        throw EConvertError(
            QStringLiteral("Elapsed time runs backwards: stop %1 is %2 seconds before start %3")
                .arg(DateOf(StopDate, "Stop date").toString(Qt::ISODate))
                .arg(-total)
                .arg(DateOf(StartDate, "Start date").toString(Qt::ISODate)));
    SecondsToTimeRecord(Elapsed, total);
}

QString TimeString(const TTime& TimeRecord) {
    // Carry in wide arithmetic: a full 16-bit field plus a carry must not wrap.
    uint32_t msec = TimeRecord.MilliSeconds;
    uint32_t seconds = TimeRecord.Seconds + msec / 1000;
    uint32_t minutes = TimeRecord.Minutes + seconds / 60;
    const uint32_t hours = (TimeRecord.Hours + minutes / 60) % 24;
    msec %= 1000;
    seconds %= 60;
    minutes %= 60;
    return QLocale().toString(QTime(int(hours), int(minutes), int(seconds), int(msec)), LongTimeFormat());
}

QString TimeString_Elapsed(const TTime& TimeRecord) {
    const auto twoDigits = [](uint16_t v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    return PadRight(twoDigits(TimeRecord.Hours) + QLatin1Char(':') + twoDigits(TimeRecord.Minutes) +
                        QLatin1Char(':') + twoDigits(TimeRecord.Seconds),
                    8);
}

QString DateString(const TDate& DateRecord) {
    return ShortDateText(DateOf(DateRecord, "Date"));
}

QString GetCurrentDateString() {
    TDate today;
    GetCurrentDate(today);
    return DateString(today);
}

QString GetCurrentTimeString() {
    TTime now;
    GetCurrentTimeRec(now);
    return TimeString(now);
}

QString GetDateAndTimeStamp() {
    QString date = GetCurrentDateString();
    QString time = GetCurrentTimeString();
    for (QString* text : {&date, &time})
        for (QChar& c : *text)
            if (QStringView(u"*/:<>?\\|").contains(c)) c = QLatin1Char('-');
    return date + QLatin1Char(' ') + time;
}

QString MakeDateAndTimeStampedFileName(const QString& BaseName) {
    // The extension begins at the last "." after the last folder separator.
    qsizetype dot = BaseName.size();
    for (qsizetype i = BaseName.size() - 1; i >= 0; --i) {
        const QChar c = BaseName[i];
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':')) break;
        if (c == QLatin1Char('.')) {
            dot = i;
            break;
        }
    }
    return BaseName.left(dot) + QLatin1Char(' ') + GetDateAndTimeStamp() + BaseName.mid(dot);
}

QString GetFileDateString(const QString& AFileName) {
    const QFileInfo info(AFileName);
    if (!AFileName.isEmpty() && info.isFile()) {
        const QDateTime modified = info.lastModified();
        if (modified.isValid()) return ShortDateText(modified.date());
    }
    return GetCurrentDateString();
}

int32_t GetFileTimeAndConvert(const QString& FileName, TFileTimeType AFileTimeType,
                              TTimeZoneConversion ATimeZoneConversion) {
    if (FileName.isEmpty()) return -1;
    const QFileInfo info(FileName);
    if (!info.exists() || info.isDir()) return -1;
    QFileDevice::FileTime which = QFileDevice::FileModificationTime;
    switch (AFileTimeType) {
    case eFTT_Created:
        which = QFileDevice::FileBirthTime;
        break;
    case eFTT_Modified:
        which = QFileDevice::FileModificationTime;
        break;
    case eFTT_Accessed:
        which = QFileDevice::FileAccessTime;
        break;
    default:
        return -1;
    }
    QDateTime time = info.fileTime(which);
    if (!time.isValid()) return -1; // e.g. a file system that keeps no creation time
    time = ATimeZoneConversion == eTZC_UTC ? time.toUTC() : time.toLocalTime();
    return PackFileDate(time.date(), time.time());
}

int32_t DateTimeToFileDate(const TDateTime& DateTime) {
    return PackFileDate(DateTime.Date(), DateTime.Time());
}

TDateTime FileDateToDateTime(int32_t FileDate) {
    const uint32_t v = uint32_t(FileDate);
    const uint32_t date = v >> 16, time = v & 0xFFFF;
    const QDate d(int(date >> 9) + 1980, int(date >> 5 & 0x0F), int(date & 0x1F));
    const QTime t(int(time >> 11), int(time >> 5 & 0x3F), int(time & 0x1F) * 2);
    if (!d.isValid() || !t.isValid())
        throw EConvertError(QStringLiteral("%1 is not a packed file date and time").arg(FileDate));
    return TDateTime(TDateTime::FromDate(d).Value + t.msecsSinceStartOfDay() / 86400000.0);
}

uint32_t GetMilliSecondTime() {
    const auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
    return uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(sinceStart).count());
}

void WaitMilliSecondDelay(int32_t N) {
    const uint32_t target = GetMilliSecondTime() + uint32_t(N);
    // Signed difference, so that the wrap of the 32-bit clock does not end the wait early.
    while (int32_t(GetMilliSecondTime() - target) < 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}
