// Signals packed into a bank's registers, and a fixed bank's channels.
#include <gtest/gtest.h>

#include "benchware/DigitalIO/DigitalIO_SignalLayout.h"

using namespace benchware;

TEST(DigitalIOSignalLayout, SignalsPackFromTheLeastSignificantBit) {
    const std::vector<int> widths{1, 2, 5, 8};
    const int offsets[] = {0, 1, 3, 8, 16};
    for (int i = 0; i <= 4; ++i)
        EXPECT_EQ(SignalOffset(widths, i), offsets[i]) << i;
    EXPECT_EQ(SignalOffset(widths, -1), 16);

    struct Read {
        const char* Text;
        int Offset;
        int Width;
        uint32_t Value;
    };
    const Read reads[] = {
        {"110", 0, 1, 0}, // the last digit is bit 0
        {"110", 1, 2, 3}, // the first two digits
        {"1010110000000001", 8, 8, 0xAC},
        {"1010110000000001", 0, 16, 0xAC01},
        {"0", 4, 4, 0},   // an unreadable register answers "0"
        {"11", 1, 4, 1},  // missing front digits read as 0
        {"1x1", 0, 3, 0}, // not binary
        {"1-0", 0, 2, 0}, // "-" is skipped by the conversion, so "0" alone: 0
        {"11111111111111111111111111111111", 0, 32, 0xFFFFFFFF},
        {"111", 0, 0, 0},
    };
    for (const Read& r : reads)
        EXPECT_EQ(ReadSignalBits(r.Text, r.Offset, r.Width), r.Value)
            << r.Text << " @" << r.Offset << "/" << r.Width;
}

TEST(DigitalIOSignalLayout, WritingReplacesOnlyTheSignalsBits) {
    struct Write {
        const char* Text;
        int Offset;
        int Width;
        uint32_t Value;
        const char* Result;
    };
    const Write writes[] = {
        {"00000000", 4, 4, 9, "10010000"},
        {"11111111", 0, 3, 2, "11111010"},
        {"11111111", 2, 2, 0x1C, "11110011"}, // only the low width bits
        {"0", 4, 4, 5, "01010000"},           // filled to the signal's end first
        {"1010", 0, 0, 1, "1010"},            // no width: unchanged
        {"1010", 0, 33, 1, "1010"},
    };
    for (const Write& w : writes)
        EXPECT_EQ(WriteSignalBits(w.Text, w.Offset, w.Width, w.Value), w.Result)
            << w.Text << " @" << w.Offset;
    EXPECT_TRUE(SignalFits(8, 8, 16));
    EXPECT_FALSE(SignalFits(9, 8, 16));
    EXPECT_FALSE(SignalFits(0, 1, 0));
}

TEST(DigitalIOSignalLayout, FixedBankChannels) {
    // IOB_2x16: the last 16 characters go to register 0, the 16 before them to register 1.
    const QString text = "1111000011110000"
                         "1010101010101010";
    const auto channels = SplitChannelTexts(text, 2, 16);
    ASSERT_EQ(channels.size(), 2u);
    EXPECT_EQ(channels[0], "1010101010101010");
    EXPECT_EQ(channels[1], "1111000011110000");
    EXPECT_EQ(JoinChannelTexts(channels), text);
    // A short text leaves the upper channels 0.
    EXPECT_EQ(SplitChannelTexts("101", 4, 8),
              (std::vector<QString>{"00000101", "00000000", "00000000", "00000000"}));
    EXPECT_EQ(JoinChannelTexts({"01", "10", "11"}), "111001");
}
