// The boards' real-time clocks through the board controller on simulated boards whose time
// the test moves.
#include <gtest/gtest.h>

#include "benchware/BoardController/RealTimeClock.h"
#include "benchware/BoardController/tests/BoardBench.h"
#include "benchware/RealTimeClock/RealTimeClock_Arithmetic.h"
#include "benchware/tests/InstrumentBench.h"
#include "sim/SimRealTimeClock.h"

using benchware::TRealTimeClockAbstract;
using board_test::TBoardBench;

namespace {

TEST(RealTimeClock, SetAndReadBackAcrossASimulatedMinute) {
    struct Case {
        TTessaplexKind Kind;
        QDateTime Set;
        QDateTime AMinuteLater;
    };
    const Case cases[] = {
        // Over the turn of the year, and over a leap day.
        {eTessaplex2A, {{2026, 12, 31}, {23, 59, 30}}, {{2027, 1, 1}, {0, 0, 30}}},
        {eTessaplexA, {{1999, 12, 31}, {23, 59, 15, 500}}, {{2000, 1, 1}, {0, 0, 15, 500}}},
        {eTessaplex3000LC, {{2028, 2, 28}, {23, 59, 59}}, {{2028, 2, 29}, {0, 0, 59}}},
        {eTessaplex3000XN_Update, {{2009, 1, 4}, {12, 0, 0}}, {{2009, 1, 4}, {12, 1, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(GetTessaplexKindName(c.Kind).toStdString());
        TBoardBench bench(c.Kind);
        TRealTimeClockAbstract& clock = bench.Controller->RealTimeClock();
        EXPECT_EQ(&clock, &bench.Controller->RealTimeClock()); // one clock for the driver's life
        clock.SetDateTime(c.Set);
        QDateTime read;
        ASSERT_TRUE(clock.GetDateTime(read));
        EXPECT_EQ(read, c.Set);
        bench.Advance(60);
        ASSERT_TRUE(clock.GetDateTime(read));
        EXPECT_EQ(read, c.AMinuteLater);
        EXPECT_EQ(bench.Controller->SelectDepth(), 0);
    }
}

TEST(RealTimeClock, ControlAndStatusRegisters) {
    TBoardBench tp3000(eTessaplex3000AL);
    TRealTimeClockAbstract& clock = tp3000.Controller->RealTimeClock();
    clock.WriteControl(0x5A);
    clock.WriteStatus(0x03);
    EXPECT_EQ(tp3000.Slave<sim::TSimRealTimeClockTP3000>(6).Control(), 0x5A);
    EXPECT_EQ(clock.ReadControl(), 0x5A);
    EXPECT_EQ(clock.ReadStatus(), 0x03);

    TBoardBench tp2(eTessaplex2A);
    auto& pinClock = dynamic_cast<benchware::TRealTimeClockTP2&>(tp2.Controller->RealTimeClock());
    pinClock.WriteControl(0x24);
    EXPECT_EQ(pinClock.ReadControl(), 0x24);
    EXPECT_EQ(tp2.Slave<sim::TSimRealTimeClockTP2>(6).Register(13), 0x24);
    // Setting the date writes the seven registers without the day of the week.
    pinClock.SetDateTime({{1999, 12, 31}, {23, 59, 59, 990}});
    const uint8_t expected[] = {0x99, 0x59, 0x59, 0x23, 0x31, 0x12, 0x99};
    const uint8_t registers[] = {0, 1, 2, 3, 5, 6, 7};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(pinClock.ReadRegister(registers[i]) & (i == 0 ? 0xF0 : 0xFF),
                  expected[i] & (i == 0 ? 0xF0 : 0xFF))
            << int(registers[i]);
}

TEST(RealTimeClock, AClockNeverSetOrOutOfReach) {
    // The 3000 clock reads a block of zeros: the user is told to set it, the value stays.
    TBoardBench tp3000(eTessaplex3000LC_Manufacture);
    instrument_test::TDialogRecorder dialogs;
    QDateTime value({2001, 2, 3}, {4, 5, 6});
    EXPECT_FALSE(tp3000.Controller->RealTimeClock().GetDateTime(value));
    EXPECT_EQ(value, QDateTime({2001, 2, 3}, {4, 5, 6}));
    ASSERT_EQ(dialogs.Shown.size(), 1);
    EXPECT_EQ(dialogs.Shown[0],
              "Invalid date and time read from real time clock - the clock must be set first.");

    // A year the clock cannot count is refused before anything is written.
    EXPECT_THROW(tp3000.Controller->RealTimeClock().SetDateTime({{1999, 1, 1}, {0, 0}}),
                 benchware::EClockDateError);
    EXPECT_EQ(tp3000.Slave<sim::TSimRealTimeClockTP3000>(6).Calendar().Year, 0);

    // The pin-driven clock raises the conversion error instead.
    TBoardBench tp2(eTessaplex2A);
    EXPECT_THROW(tp2.Controller->RealTimeClock().GetDateTime(value), benchware::EClockDateError);
    EXPECT_EQ(tp2.Controller->SelectDepth(), 0);

    // Without an SPI channel nothing is reached, and the failure says so.
    tp2.Device->SetJtagPort(nullptr);
    EXPECT_THROW(tp2.Controller->RealTimeClock().SetDateTime(QDateTime::currentDateTime()),
                 benchware::EClockAccessError);
    EXPECT_EQ(tp2.Controller->SelectDepth(), 0);
}

TEST(RealTimeClock, RotateBitmap180) {
    QImage image(3, 2, QImage::Format_RGB32);
    const QRgb a = qRgb(1, 0, 0), b = qRgb(2, 0, 0), c = qRgb(3, 0, 0), d = qRgb(4, 0, 0), e = qRgb(5, 0, 0),
               f = qRgb(6, 0, 0);
    const QRgb before[2][3] = {{a, b, c}, {d, e, f}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            image.setPixel(x, y, before[y][x]);
    benchware::RotateBitmap180(image);
    ASSERT_EQ(image.size(), QSize(3, 2));
    const QRgb after[2][3] = {{f, e, d}, {c, b, a}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(image.pixel(x, y), after[y][x]) << x << "," << y;
}

} // namespace
