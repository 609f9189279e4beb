// The clock synthesiser's words for a table of targets, and the refusal of targets below
// its range.
#include <gtest/gtest.h>

#include <tuple>

#include "benchware/ClockSynth/ICS307_Arithmetic.h"

using namespace benchware;

TEST(ICS307Arithmetic, WordsForTargets) {
    struct Case {
        uint32_t Target;
        uint32_t Word;
        uint32_t Frequency; // what the word gives
    };
    const Case cases[] = {
        {40'000'000, 0x220801, 40'000'000},   // S 2 comes first, not the predefined 0x230201
        {50'000'000, 0x220B01, 50'000'000},   //
        {133'000'000, 0x213E92, 133'000'000}, //
        {27'000'000, 0x220983, 27'000'000},   //
        {300'000'000, 0x210B01, 200'000'000}, // above the range: the highest output
        {5'500'000, 0x20070E, 5'500'000},     // the lowest output (divider 10, VCO 55 MHz)
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CalculateICS307ControlWord(c.Target), c.Word) << c.Target;
        EXPECT_EQ(GetICS307Frequency(c.Word), c.Frequency) << c.Target;
    }
    EXPECT_EQ(ICS307LowestFrequency(GetReferenceFrequency()), 5'500'000u);
}

TEST(ICS307Arithmetic, PredefinedWordsGiveTheirFrequencies) {
    const std::pair<uint32_t, uint32_t> words[] = {
        {0x200206, 6},   {0x220204, 10},  {0x220201, 20},  {0x220381, 25},  {0x220501, 30},  {0x230201, 40},
        {0x230381, 50},  {0x230501, 60},  {0x230681, 70},  {0x210382, 75},  {0x210201, 80},  {0x230981, 90},
        {0x230B01, 100}, {0x210882, 125}, {0x213E92, 133}, {0x210B02, 150}, {0x210D82, 175}, {0x210B01, 200},
    };
    for (auto [word, megahertz] : words) {
        EXPECT_EQ(GetICS307Frequency(word), megahertz * 1'000'000) << std::hex << word;
        EXPECT_EQ(GetICS307Clk2Frequency(word), GetReferenceFrequency()); // F 0: the reference
    }
    // The other CLK2 functions.
    EXPECT_EQ(GetICS307Clk2Frequency(0x220201 | (1u << 19)), 10'000'000u);
    EXPECT_EQ(GetICS307Clk2Frequency(0x220201 | (2u << 19)), 0u);
    EXPECT_EQ(GetICS307Clk2Frequency(0x220201 | (3u << 19)), 10'000'000u);
    EXPECT_EQ(ICS307Clk2FunctionText(3), "CLK1 Frequency / 2");
    // The fields of the 133 MHz word, and a word with every field at its highest.
    const struct {
        uint32_t Word, S, RDW, F, VDW;
    } fields[] = {{0x213E92, 1, 18, 0, 125}, {0xFFFFFF, 7, 127, 3, 511}};
    for (const auto& c : fields) {
        uint32_t s = 99, rdw = 99, f = 99, vdw = 99;
        DecodeICS307ControlWord(c.Word, s, rdw, f, vdw);
        EXPECT_EQ(std::tuple(s, rdw, f, vdw), std::tuple(c.S, c.RDW, c.F, c.VDW)) << std::hex << c.Word;
    }
}

TEST(ICS307Arithmetic, TargetsBelowTheRangeAreRefused) {
    for (uint32_t target : {0u, 1'000'000u, 3'000'000u, 5'499'999u}) {
        try {
            CalculateICS307ControlWord(target);
            ADD_FAILURE() << target << " gave a word";
        } catch (const EClockFrequencyError& e) {
            EXPECT_TRUE(e.Message().contains(QString::number(target))) << e.Message().toStdString();
        }
    }
    // The search itself still answers "nothing" for them.
    EXPECT_EQ(FindICS307Dividers(1'000'000, GetReferenceFrequency()).RDW, 0u);
}
