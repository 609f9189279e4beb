// The generator's divider search, its read-back and the error shown beside it.
#include <cmath>

#include <gtest/gtest.h>

#include "benchware/FrequencyGenerator/FrequencyGenerator_Arithmetic.h"

using namespace benchware;

// Checks the search's divisor, frequency and control bits, then feeds them to GeneratorFrequency
// to prove that both directions agree. For 115,200 Hz with the squarer, 25,000,000 / 115,200
// rounds to 217, and 25,000,000 / 217 truncates to 115,207.
TEST(FrequencyGeneratorArithmetic, SearchFindsTheFirstNearestSetting) {
    struct Case {
        int32_t TimeBase;
        int32_t Requested;
        bool Require5050;
        int32_t Divisor;
        int32_t Actual;
        uint16_t Config;
    };
    const uint16_t main = GeneratorMainDividerEnabled, squarer = GeneratorSquarer;
    // Several settings can give the same frequency, so the expected bits also pin the search
    // order. For 7 Hz from 40 MHz, the main divider and squarer alone truncate to 6 Hz; with the 9
    // prescaler 2,222,222 / 317,460 gives 7.
    const Case cases[] = {
        {50'000'000, 1'000'000, true, 25, 1'000'000, uint16_t(main | squarer)},
        {50'000'000, 1'000'000, false, 50, 1'000'000, main},
        {50'000'000, 9600, true, 2604, 9600, uint16_t(main | squarer)},
        {50'000'000, 115'200, true, 217, 115'207, uint16_t(main | squarer)},
        {50'000'000, 50'000'000, true, 1, 50'000'000, 0},
        {50'000'000, 10'000'000, true, 1, 10'000'000, GeneratorDiv5A},
        {50'000'000, 10'000'000, false, 1, 10'000'000, GeneratorDiv5A},
        // The divider rounds to 1: it is switched off, the squarer stays.
        {50'000'000, 25'000'000, true, 1, 25'000'000, squarer},
        {50'000'000, 25'000'000, false, 2, 25'000'000, main},
        {50'000'000, 3, false, 74'074, 3, uint16_t(main | GeneratorDiv9 | GeneratorDiv25)},
        {40'000'000, 7, true, 317'460, 7, uint16_t(main | squarer | GeneratorDiv9)},
    };
    for (const Case& c : cases) {
        // Divisor is the divider itself; the read-back below needs the register value, which is
        // one less.
        const TGeneratorDividers found = FindDividers(c.TimeBase, c.Requested, c.Require5050);
        EXPECT_EQ(found.Divisor, c.Divisor) << c.Requested << (c.Require5050 ? " 50/50" : "");
        EXPECT_EQ(found.Actual, c.Actual) << c.Requested;
        EXPECT_EQ(found.Config, c.Config) << c.Requested;
        // The registers read back give the frequency the search promised.
        EXPECT_EQ(GeneratorFrequency(c.TimeBase, uint32_t(found.Divisor - 1), found.Config), c.Actual)
            << c.Requested;
    }
}

// Covers register values the search does not produce, such as all ones or a divisor without its
// enable bit.
TEST(FrequencyGeneratorArithmetic, ReadBack) {
    struct Case {
        uint32_t DivisorRegister;
        uint16_t Config;
        int32_t Frequency;
    };
    // In the last row register value 1 means divide by 2, and the squarer halves again: 50 MHz
    // becomes 12.5 MHz. Pause and inversion do not change the result.
    const Case cases[] = {
        {0, 0, 50'000'000}, // nothing set: the time base itself
        {0xFFFFFFFF, 0, 0}, // no reading
        {49, GeneratorMainDividerEnabled, 1'000'000},
        {49, 0, 50'000'000}, // the divider only counts when enabled
        {0, GeneratorDiv2_5, 20'000'000},
        {0, GeneratorDiv1_5 | GeneratorDiv9, 3'703'703}, // each stage truncates
        {0, GeneratorDiv5B | GeneratorDiv5C | GeneratorDiv3B | GeneratorDiv3C, 222'222},
        {0x80000000, GeneratorMainDividerEnabled, 50'000'000}, // above 2^31 the divider is not applied
        {1, uint16_t(GeneratorMainDividerEnabled | GeneratorSquarer | GeneratorInverted | GeneratorPause),
         12'500'000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GeneratorFrequency(50'000'000, c.DivisorRegister, c.Config), c.Frequency)
            << std::hex << c.DivisorRegister << " " << c.Config;
}

TEST(FrequencyGeneratorArithmetic, SynthesisKeepsTheRunStateAndClearsTheUnusedBit) {
    // The 9 prescaler is set on purpose: it belongs to the previous setting and must be gone from
    // the new control word, as must bit 14.
    const uint16_t current =
        GeneratorPause | GeneratorReset | GeneratorInverted | GeneratorUnused | GeneratorDiv9;
    // 999,999.6 rounds up to 1 MHz; 25,000,000 / 1,000,000 is 25, so the divisor register holds
    // 24.
    const TGeneratorSetting s = SynthesizeFrequency(50'000'000, 999'999.6, true, current);
    EXPECT_EQ(s.Requested, 1'000'000);
    EXPECT_EQ(s.Actual, 1'000'000);
    EXPECT_EQ(s.DivisorRegister, 24u);
    EXPECT_EQ(s.Config, GeneratorPause | GeneratorReset | GeneratorInverted | GeneratorMainDividerEnabled |
                            GeneratorSquarer);
    // The whole request is taken: 0.5 rounds to even, so 2.5 Hz is 2 Hz.
    EXPECT_EQ(SynthesizeFrequency(50'000'000, 2.5, false, 0).Requested, 2);
}

TEST(FrequencyGeneratorArithmetic, RequestsWithoutAFrequencyAreRefused) {
    // 0.4 rounds to 0, 3e9 exceeds the signed 32-bit range, and NaN fails each ordered comparison.
    for (double hertz : {0.0, 0.4, -5.0, 3e9, std::nan("")}) {
        // Caught by hand and not with EXPECT_THROW, so that the message can be checked as well.
        try {
            SynthesizeFrequency(50'000'000, hertz, true, 0);
            ADD_FAILURE() << hertz << " accepted";
        } catch (const EFrequencyRequestError& e) {
            EXPECT_TRUE(e.Message().startsWith("Invalid Frequency:")) << e.Message().toStdString();
        }
    }
    // These two functions can be called without SynthesizeFrequency, so each must refuse a zero
    // request itself.
    EXPECT_THROW(FindDividers(50'000'000, 0, false), EFrequencyRequestError);
    EXPECT_THROW(FrequencyErrorPercent(1, 0), EFrequencyRequestError);
}

// Runs the percentage and its text together: 9,616 against 9,600 is 16 / 9,600, or 0.1667 %, shown
// as +0.167%.
TEST(FrequencyGeneratorArithmetic, ErrorPercentAndItsText) {
    struct Case {
        double Actual;
        double Requested;
        const char* Text;
    };
    const Case cases[] = {
        {115'207, 115'200, "+0.006%"}, {1'000'000, 1'000'000, ""},
        {999'999.995, 1'000'000, ""}, // below 0.001 %: hidden
        {9'616, 9'600, "+0.167%"},     {16'666'666, 20'000'000, "-16.667%"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FrequencyErrorText(FrequencyErrorPercent(c.Actual, c.Requested)), c.Text) << c.Actual;
}
