/*
 * Checks the date and time routines: elapsed times, texts in the user's format, stamps for file
 * names, file times in the packed DOS layout and the millisecond wait. Small builders fill time
 * and date records without checking them, so a test can also pass values no clock or calendar has.
 * Tests that depend on the text format set the default locale through a scope object, which puts
 * the former one back. Two kinds of failure are told apart throughout: most bad values throw
 * EConvertError, while the routines that produce a packed file time return -1.
 */
#include <gtest/gtest.h>

#include <chrono>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTimeZone>

#include "platform/Exception.h"
#include "testing/TestSupport.h"
#include "rtl/util/RT_Dates.h"

namespace {

// The fields are stored unchecked, so 25:61 or 123 hours can be built on purpose.
TTime Time(uint16_t h, uint16_t m, uint16_t s, uint16_t ms = 0) {
    TTime t;
    t.Hours = h;
    t.Minutes = m;
    t.Seconds = s;
    t.MilliSeconds = ms;
    return t;
}

TDate Date(uint16_t y, uint16_t m, uint16_t d) {
    TDate date;
    date.Year = y;
    date.Month = m;
    date.Day = d;
    return date;
}

// Most elapsed-time checks compare through this text, so a fault in TimeString_Elapsed shows up in
// those tests too. Milliseconds do not appear in it.
std::string Hms(const TTime& t) {
    return TimeString_Elapsed(t).toStdString();
}

// Switches the default locale for one test and back.
class LocaleScope {
public:
    explicit LocaleScope(const QLocale& locale) { QLocale::setDefault(locale); }
    ~LocaleScope() { QLocale::setDefault(FPrevious); }

private:
    // Has no initialiser on purpose: a default-constructed QLocale is the current default, and
    // members are built before the constructor body runs, so this holds the locale from before the
    // switch.
    QLocale FPrevious;
};

TEST(RT_Dates, ElapsedTimeText) {
    const struct {
        TTime Time;
        const char* Expected;
    } cases[] = {
        {Time(5, 3, 9), "05:03:09"},
        {Time(123, 0, 0), "123:00:00"},   // nine characters, no padding
        {Time(0, 0, 0, 999), "00:00:00"}, // milliseconds ignored
        {Time(23, 59, 59), "23:59:59"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Hms(c.Time), c.Expected);
}

TEST(RT_Dates, SecondsAndTimeRecords) {
    TTime t = Time(9, 9, 9, 789);
    SecondsToTimeRecord(t, 3661);
    EXPECT_EQ(Hms(t), "01:01:01");
    EXPECT_EQ(t.MilliSeconds, 789) << "milliseconds are left as they were";

    // Starts at a value no time record can give, so a result that was never written is noticed.
    int32_t seconds = -1;
    TimeRecordToSeconds(Time(1, 1, 1, 999), seconds);
    EXPECT_EQ(seconds, 3661);

    // The largest time that fits: 65535 hours, 59 minutes and 59 seconds. One second more needs
    // hour 65536, which a 16-bit field cannot hold.
    SecondsToTimeRecord(t, int64_t(0xFFFF) * 3600 + 3599);
    EXPECT_EQ(t.Hours, 0xFFFF);
    EXPECT_THROW(SecondsToTimeRecord(t, int64_t(0x10000) * 3600), EConvertError) << "hours would wrap";
    EXPECT_THROW(SecondsToTimeRecord(t, -1), EConvertError);
}

// A stop earlier than the start is taken to lie on the next day: 01:00 - 23:00 = -22 hours, plus
// 24 gives 2. Equal times give zero, not a full day.
TEST(RT_Dates, ElapsedTimeWrapsOnceAtMidnight) {
    const struct {
        TTime Start, Stop;
        const char* Expected;
    } cases[] = {
        {Time(23, 0, 0), Time(1, 0, 0), "02:00:00"},
        {Time(10, 0, 0), Time(10, 0, 0), "00:00:00"},
        {Time(0, 0, 1), Time(0, 0, 0), "23:59:59"},
        {Time(8, 15, 30, 900), Time(9, 0, 0, 100), "00:44:30"}, // milliseconds ignored
    };
    for (const auto& c : cases) {
        // Filled with other values first, to show that the result replaces them.
        TTime elapsed = Time(7, 7, 7);
        GetElapsedTime(c.Start, c.Stop, elapsed);
        EXPECT_EQ(Hms(elapsed), c.Expected) << Hms(c.Start) << " to " << Hms(c.Stop);
    }
}

// With dates given, nothing wraps at midnight: noon on 28 February to noon on 1 March 2024 passes
// the 29th and gives 48 hours.
TEST(RT_Dates, ElapsedTimeOverDatesCountsWholeDays) {
    const struct {
        TDate StartDate;
        TTime Start;
        TDate StopDate;
        TTime Stop;
        const char* Expected;
    } cases[] = {
        {Date(2026, 12, 16), Time(23, 0, 0), Date(2026, 12, 17), Time(1, 0, 0), "02:00:00"},
        {Date(2024, 2, 28), Time(12, 0, 0), Date(2024, 3, 1), Time(12, 0, 0), "48:00:00"}, // leap year
        {Date(2023, 2, 28), Time(12, 0, 0), Date(2023, 3, 1), Time(12, 0, 0), "24:00:00"},
        {Date(2100, 2, 28), Time(0, 0, 0), Date(2100, 3, 1), Time(0, 0, 0), "24:00:00"}, // no 29th
        {Date(2025, 12, 31), Time(23, 59, 59), Date(2026, 1, 1), Time(0, 0, 0), "00:00:01"},
        {Date(2026, 1, 1), Time(6, 0, 0), Date(2026, 1, 1), Time(6, 30, 0), "00:30:00"},
    };
    for (const auto& c : cases) {
        TTime elapsed;
        GetElapsedTimeDate(c.Start, c.Stop, elapsed, c.StartDate, c.StopDate);
        EXPECT_EQ(Hms(elapsed), c.Expected)
            << c.StartDate.Year << "-" << c.StartDate.Month << "-" << c.StartDate.Day;
    }

    TTime elapsed;
    EXPECT_THROW(
        GetElapsedTimeDate(Time(0, 0, 0), Time(0, 0, 0), elapsed, Date(2026, 2, 30), Date(2026, 3, 1)),
        EConvertError);
    // GetElapsedTime would add a day here; with both dates known, the negative span is an error.
    EXPECT_THROW(
        GetElapsedTimeDate(Time(1, 0, 0), Time(0, 0, 0), elapsed, Date(2026, 3, 1), Date(2026, 3, 1)),
        EConvertError)
        << "a stop before the start is not a duration";
}

TEST(RT_Dates, TimeAndDateTextsFollowTheUserFormat) {
    const LocaleScope scope(QLocale(QLocale::English, QLocale::UnitedKingdom));
    const QString longFormat = QLocale().timeFormat(QLocale::LongFormat);
    // The expected texts below rely on a 24-hour format with two-digit hours. Only the start is
    // compared, because a long format may go on with a time zone.
    ASSERT_TRUE(longFormat.startsWith(QLatin1String("HH:mm:ss"))) << longFormat.toStdString();

    const struct {
        TTime Time;
        const char* Expected;
    } cases[] = {
        {Time(25, 61, 0), "02:01:00"},                  // carried and taken modulo 24
        {Time(0, 0, 59, 1500), "00:01:00"},             // milliseconds carry into seconds
        {Time(65535, 65535, 65535, 65535), "21:28:20"}, // full fields carry without wrapping
        {Time(13, 5, 7), "13:05:07"},
    };
    // In the third row the fields add up to 239923700 seconds; modulo 86400 that leaves 77300,
    // which is 21:28:20.
    for (const auto& c : cases)
        EXPECT_EQ(TimeString(c.Time).toStdString(), c.Expected) << Hms(c.Time);

    EXPECT_EQ(DateString(Date(2026, 12, 16)), QLocale().toString(QDate(2026, 12, 16), QLocale::ShortFormat));
    EXPECT_THROW(DateString(Date(2026, 13, 1)), EConvertError);
}

TEST(RT_Dates, StampsHoldNoCharacterAFileNameMayNotHold) {
    const LocaleScope scope(QLocale(QLocale::English, QLocale::UnitedStates)); // M/d/yy and h:mm:ss
    const auto expectClean = [](const QString& text) {
        for (const QChar c : text)
            EXPECT_FALSE(QStringView(u"*/:<>?\\|").contains(c)) << text.toStdString();
    };
    const QString stamp = GetDateAndTimeStamp();
    expectClean(stamp);
    // Two hyphens replace the slashes of the date and two the colons of the time.
    EXPECT_EQ(stamp.count(QLatin1Char('-')), 4) << stamp.toStdString();

    const QString stamped = MakeDateAndTimeStampedFileName(QStringLiteral("out/Report.txt"));
    EXPECT_TRUE(stamped.startsWith(QLatin1String("out/Report "))) << stamped.toStdString();
    EXPECT_TRUE(stamped.endsWith(QLatin1String(".txt"))) << stamped.toStdString();
    // Skips the folder part, whose slash belongs to the path and is in the forbidden set.
    expectClean(stamped.mid(4));

    const QString plain = MakeDateAndTimeStampedFileName(QStringLiteral("v1.2/Report"));
    EXPECT_TRUE(plain.startsWith(QLatin1String("v1.2/Report "))) << "the folder's dot is no extension";
    EXPECT_FALSE(plain.contains(QLatin1String(".2/Report.")));
    expectClean(plain.mid(5));
}

// A file whose three times are set to known instants.
QString FileWithTimes(const QDateTime& modified) {
    const QString path = testing_support::WriteFile(testing_support::MakeTempDir() + "/stamped.txt", "x");
    QFile file(path);
    // Qt can set file times only while the file is open.
    EXPECT_TRUE(file.open(QIODevice::ReadWrite));
    EXPECT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
    // One hour apart from the modification time, so a routine that read the wrong one of the two
    // would be caught.
    EXPECT_TRUE(file.setFileTime(modified.addSecs(-3600), QFileDevice::FileAccessTime));
    return path;
}

TEST(RT_Dates, FileTimesInThePackedDosLayout) {
    // The odd second is deliberate: the layout stores 41 / 2 = 20, so the last second is lost.
    const QDateTime modified(QDate(2026, 12, 16), QTime(3, 49, 41), QTimeZone::utc());
    const QString path = FileWithTimes(modified);

    // 2026-12-16 03:49:41 UTC: years since 1980 in bits 15-9 of the date, seconds / 2.
    const int32_t expectedUtc =
        int32_t(uint32_t((46 << 9) | (12 << 5) | 16) << 16 | ((3 << 11) | (49 << 5) | 20));
    EXPECT_EQ(GetFileTimeAndConvert(path, eFTT_Modified, eTZC_UTC), expectedUtc);
    EXPECT_EQ(GetFileTimeAndConvert(path, eFTT_Modified, eTZC_LOCAL),
              DateTimeToFileDate(TDateTime::FromQDateTime(modified.toLocalTime())));
    EXPECT_EQ(GetFileTimeAndConvert(path, eFTT_Accessed, eTZC_UTC),
              DateTimeToFileDate(TDateTime::FromQDateTime(modified.addSecs(-3600).toUTC())));

    // A folder, a missing file, an empty name and an unknown kind of time all give -1 and do not
    // throw.
    EXPECT_EQ(GetFileTimeAndConvert(QDir::tempPath(), eFTT_Modified, eTZC_UTC), -1) << "a folder";
    EXPECT_EQ(GetFileTimeAndConvert(path + ".missing", eFTT_Modified, eTZC_UTC), -1);
    EXPECT_EQ(GetFileTimeAndConvert(QString(), eFTT_Modified, eTZC_UTC), -1);
    EXPECT_EQ(GetFileTimeAndConvert(path, TFileTimeType(7), eTZC_UTC), -1);

    EXPECT_EQ(GetFileDateString(path),
              QLocale().toString(modified.toLocalTime().date(), QLocale::ShortFormat));
    // Today is read before the call and again after it, so the test holds even if the date changes
    // in between.
    const QString today = GetCurrentDateString();
    const QString missing = GetFileDateString(path + ".missing");
    EXPECT_TRUE(missing == today || missing == GetCurrentDateString()) << "today's date, even at midnight";
}

// Seven bits hold the year, counted from 1980, so the range ends at 1980 + 127 = 2107.
TEST(RT_Dates, DosDateRangeAndRoundTrip) {
    const struct {
        QDateTime When;
        int32_t Packed; // 0 means "compute by round trip only"
    } cases[] = {
        {QDateTime(QDate(1980, 1, 1), QTime(0, 0, 0)), int32_t((1 << 5 | 1) << 16)},
        {QDateTime(QDate(2107, 12, 31), QTime(23, 59, 58)), 0},
        {QDateTime(QDate(2000, 2, 29), QTime(12, 30, 15)), 0}, // odd second rounds down to even
    };
    for (const auto& c : cases) {
        const int32_t packed = DateTimeToFileDate(TDateTime::FromQDateTime(c.When));
        // Only -1 means failure. Dates from 2044 on set the top bit, so valid results can be
        // negative as well.
        ASSERT_NE(packed, -1) << c.When.toString().toStdString();
        if (c.Packed != 0) {
            EXPECT_EQ(packed, c.Packed);
        }
        const QDateTime back = FileDateToDateTime(packed).ToQDateTime();
        EXPECT_EQ(back.date(), c.When.date());
        // Rounds the expected time down to an even second: 12:30:15 is second 45015 and must come
        // back as 45014.
        EXPECT_EQ(back.time().msecsSinceStartOfDay() / 1000,
                  c.When.time().msecsSinceStartOfDay() / 1000 / 2 * 2);
    }
    EXPECT_EQ(DateTimeToFileDate(TDateTime::FromQDateTime(QDateTime(QDate(1979, 12, 31), QTime(23, 59)))),
              -1);
    EXPECT_EQ(DateTimeToFileDate(TDateTime::FromQDateTime(QDateTime(QDate(2108, 1, 1), QTime(0, 0)))), -1);
    // With all bits set the month would be 15, which is no date, so the failure value cannot be
    // mistaken for a time.
    EXPECT_THROW(FileDateToDateTime(-1), EConvertError);
    EXPECT_THROW(FileDateToDateTime(int32_t((1 << 5 | 0) << 16)), EConvertError) << "day 0";
}

TEST(RT_Dates, MillisecondWaitReturnsOnceTheClockHasMoved) {
    // The wait is counted on the millisecond clock itself, so it may fall short of N whole
    // milliseconds by the part of a tick already gone at entry, as a tick count does.
    const uint32_t before = GetMilliSecondTime();
    const auto start = std::chrono::steady_clock::now();
    WaitMilliSecondDelay(20);
    // The unsigned difference stays right even if the counter passes its maximum and starts again
    // from 0 during the wait.
    EXPECT_GE(GetMilliSecondTime() - before, 20u);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(19));
    WaitMilliSecondDelay(0);
    WaitMilliSecondDelay(-5); // already reached: returns at once
}

} // namespace
