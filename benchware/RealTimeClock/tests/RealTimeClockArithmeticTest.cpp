// The clocks' BCD, the TP2 registers and the 3000 block.
#include <gtest/gtest.h>

#include "benchware/RealTimeClock/RealTimeClock_Arithmetic.h"

using namespace benchware;

TEST(RealTimeClockArithmetic, Bcd) {
    EXPECT_EQ(ToBCD(59), 0x59);
    EXPECT_EQ(FromBCD(0x59), 59);
    EXPECT_EQ(ToBCD(0), 0x00);
}

TEST(RealTimeClockArithmetic, TP2Registers) {
    const auto set = RtcTP2::DateTimeRegisters(QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59, 990)));
    const std::pair<uint8_t, uint8_t> expected[7] = {{0, 0x99}, {1, 0x59}, {2, 0x59}, {3, 0x23},
                                                     {5, 0x31}, {6, 0x12}, {7, 0x99}};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(set[size_t(i)], expected[i]) << i;
    // Month 1 with the century bit for 2000: 0x01 | 0x80 = 0x81.
    EXPECT_EQ(RtcTP2::DateTimeRegisters(QDateTime(QDate(2000, 1, 1), QTime(0, 0)))[5].second, 0x81);

    EXPECT_EQ(RtcTP2::DecodeDateTime({0x00, 0x00, 0x00, 0x00, 0x01, 0x81, 0x05}),
              QDateTime(QDate(2005, 1, 1), QTime(0, 0)));
    // Hours 0x52 masked with 0x3F leave 0x12, so 12 o'clock; unmasked, 52 would be no valid hour.
    // Month 0x01 has bit 7 clear, so year 0x05 means 1905, and hundredths 0x25 give 250 ms.
    EXPECT_EQ(RtcTP2::DecodeDateTime({0x25, 0x30, 0x15, 0x52, 0x01, 0x01, 0x05}),
              QDateTime(QDate(1905, 1, 1), QTime(12, 15, 30, 250)))
        << "hours in the low 6 bits";
    // 31 February 2005: each byte is proper BCD, but the date does not exist.
    EXPECT_THROW(RtcTP2::DecodeDateTime({0, 0, 0, 0, 0x31, 0x82, 0x05}), EClockDateError);
}

TEST(RealTimeClockArithmetic, Block3000) {
    struct Case {
        QDate Date;
        uint8_t DayOfWeek;
        uint8_t Year;
    };
    // A Wednesday and a Sunday: Qt counts from Monday as 1, so Sunday must come out as 7, not 0.
    for (const Case& c : {Case{QDate(2008, 12, 31), 0x03, 0x08}, Case{QDate(2009, 1, 4), 0x07, 0x09}}) {
        const auto block = Rtc3000::EncodeBlock(QDateTime(c.Date, QTime(13, 14, 15)));
        EXPECT_EQ(block[4], c.DayOfWeek);
        EXPECT_EQ(block[6], c.Year);
        EXPECT_EQ(Rtc3000::DecodeBlock(block), QDateTime(c.Date, QTime(13, 14, 15)));
    }
    EXPECT_FALSE(Rtc3000::DecodeBlock({0x00, 0x00, 0x00, 0x01, 0x01, 0x13, 0x09})) << "month 13";
    // Month 0 and day 0 form no date.
    EXPECT_FALSE(Rtc3000::DecodeBlock({0, 0, 0, 0, 0, 0, 0})) << "never set";
}
