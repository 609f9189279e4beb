#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include <QByteArray>
#include <QDateTime>

#include "platform/DateTime.h"

namespace datetime_tests {

// Sets the process's time zone for one case and puts the old one back.
class TTimeZone {
public:
    explicit TTimeZone(const char* Zone)
        : FOld(qgetenv("TZ"))
        , FHadOld(qEnvironmentVariableIsSet("TZ")) {
        qputenv("TZ", Zone);
        tzset();
    }
    ~TTimeZone() {
        if (FHadOld)
            qputenv("TZ", FOld);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    QByteArray FOld;
    bool FHadOld;
};

// The C library's local time and Qt's must give one value, or file ages read one way do
// not compare with those read the other.
TEST(DateTime, LocalTimeOfAMomentIsQtsLocalTime) {
    const int64_t moments[] = {
        0,
        1,
        -1,
        -1500,
        999,
        86'399'999,
        1'711'846'799'999, // 2024-03-31 00:59:59.999 UTC, a second before summer time in Berlin
        1'711'846'800'000,
        1'729'990'800'500,  // 2024-10-27 01:00:00.5 UTC, the hour repeated in Berlin
        -2'209'161'600'000, // 1899-12-30 00:00 UTC
        -2'209'161'600'001,
        -2'300'000'000'123,
        4'102'444'800'000, // 2100-01-01
    };
    // Each moment under each zone in turn: the same second asked again under another zone
    // is read anew.
    for (const int64_t ms : moments)
        for (const char* zone : {"UTC", "Europe/Berlin", "America/St_Johns", "UTC"}) {
            const TTimeZone scope(zone);
            EXPECT_EQ(TDateTime::FromUnixMSecs(ms).Value,
                      TDateTime::FromQDateTime(QDateTime::fromMSecsSinceEpoch(ms)).Value)
                << zone << " " << ms;
            EXPECT_EQ(TDateTime::FromUnixMSecs(ms + 1).Value,
                      TDateTime::FromQDateTime(QDateTime::fromMSecsSinceEpoch(ms + 1)).Value)
                << zone << " " << ms + 1;
        }
}

TEST(DateTime, NowIsTheLocalWallClock) {
    for (const char* zone : {"UTC", "America/St_Johns"}) {
        const TTimeZone scope(zone);
        const double before = TDateTime::FromQDateTime(QDateTime::currentDateTime()).Value;
        const double now = TDateTime::Now().Value;
        const double after = TDateTime::FromQDateTime(QDateTime::currentDateTime()).Value;
        EXPECT_LE(before, now) << zone;
        EXPECT_LE(now, after) << zone;
    }
}

} // namespace datetime_tests
