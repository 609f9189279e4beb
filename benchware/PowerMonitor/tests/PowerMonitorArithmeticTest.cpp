// The power monitor's channels, commands and conversions.
#include <gtest/gtest.h>

#include "benchware/PowerMonitor/PowerMonitor_Arithmetic.h"

using namespace benchware;

TEST(PowerMonitorArithmetic, ChannelsAndCommands) {
    TPowerMonitorChannel where{};
    // Index 13 is the second channel of the second converter: 13 % 12 = 1, and its command is 0x80
    // | 0x08 | 0x06.
    ASSERT_TRUE(GetChannelADC(13, where));
    EXPECT_EQ(where.Device, 18);
    EXPECT_EQ(where.Channel, 1);
    EXPECT_EQ(PowerMonitorConvert(where.Channel), 0x8E);
    ASSERT_TRUE(GetChannelADC(11, where));
    EXPECT_EQ(where.Device, 17);
    EXPECT_EQ(where.Channel, 11);
    // 24 is the first index past the second converter.
    EXPECT_FALSE(GetChannelADC(24, where));
    EXPECT_EQ(PowerMonitorConvert(12), 0x86) << "channel bits 0 outside the converter";
    EXPECT_EQ(PowerMonitorSetup(PowerMonitorSetupBits), 0x78);
}

TEST(PowerMonitorArithmetic, Conversions) {
    struct Case {
        int32_t Raw;
        int32_t Index;
        double Volts;
        double Value;
    };
    // VoltsToValue gets the Volts of the table, not the result of RawToVolts, so each function is
    // checked by itself. In the second row 0.125 / 0.047 = 2.6596, which rounds to 2.66.
    const Case cases[] = {
        {4096, 11, 2.5 * 127 / 27, 11.759},
        {4096, 0, 0.125, 2.66},
        {2048, 7, 1.25, 1.25},
        {2048, 9, 2.5, 2.5},
        {0, 3, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(RawToVolts(c.Raw, c.Index), c.Volts) << c.Index;
        EXPECT_DOUBLE_EQ(VoltsToValue(c.Index, c.Volts), c.Value) << c.Index;
    }
    EXPECT_DOUBLE_EQ(RawToTemperature(260), 32.5);
    // The sign bit is set here: 0xFD6 - 0x1000 = -42 eighths.
    EXPECT_DOUBLE_EQ(RawToTemperature(0xFD6), -5.25);
}

TEST(PowerMonitorArithmetic, PowerUsesTheChannelsRail) {
    const double rails[5] = {1.2, 1.8, 2.5, 3.3, 5.0};
    EXPECT_DOUBLE_EQ(CalculatePower(3, 2, rails, false, false), 2.4);
    // Channel 23 is on rail 4, the fourth entry, so 1 A gives 3.3 W.
    EXPECT_DOUBLE_EQ(CalculatePower(23, 1, rails, false, false), 3.3);
    EXPECT_DOUBLE_EQ(CalculatePower(5, 1, rails, false, false), 3.3);
    EXPECT_DOUBLE_EQ(CalculatePower(5, 1, rails, true, false), 5.0);
    // The option of channel 5 must not move channel 6, which stays on rail 4.
    EXPECT_DOUBLE_EQ(CalculatePower(6, 1, rails, true, false), 3.3);
    EXPECT_DOUBLE_EQ(CalculatePower(6, 1, rails, false, true), 5.0);
    EXPECT_DOUBLE_EQ(CalculatePower(24, 1, rails, true, true), 0);
}
