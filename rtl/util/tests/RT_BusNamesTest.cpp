/*
 * Pins down the parsing of bus names, designators and units, the number texts and the small
 * integer helpers by tables of inputs and expected results. Each test walks its table and, in most
 * loops, streams the input into the assertion, so a failure names its row. Tests with output
 * parameters often preset them to values the rows do not expect, which shows whether the call
 * wrote them. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/Exception.h"
#include "rtl/util/RT_BusNames.h"

namespace {

// Reads the bytes as UTF-8, so "\xc3\xa9" in the plural table becomes one character, not two.
QString Q(const char* s) {
    return QString::fromUtf8(s);
}

TEST(BusNames, PrefixAndRangeFromBracketForm) {
    // A bracket pair without ".." still counts as found but gives empty bounds, as "A[3]" shows.
    // The literal with control characters is split in two because a hex escape takes as many hex
    // digits as follow: "\x03" and "1" written together would be read as one escape.
    const struct {
        const char* s;
        bool found;
        const char *prefix, *from, *to;
    } cases[] = {
        {"D[7..0]", true, "D", "7", "0"},
        {"ADDR[]", true, "ADDR", "", ""},
        {"[\t3..0]", true, "", "3", "0"},             // control characters are skipped
        {" D [ 7 .. 0 ]", true, " D ", " 7 ", " 0 "}, // blanks stay
        {"A[3]", true, "A", "", ""},
        {"\x01N\x02[5..\x03"
         "1\x04]",
         true, "N", "5", "1"},
        {"D7", false, "", "", ""},
        {"D[7..0", false, "", "", ""},
    };
    for (const auto& c : cases) {
        // The preset "x" must be gone afterwards, also in the rows that find nothing: a failed
        // call clears its outputs.
        QString prefix = Q("x"), from = Q("x"), to = Q("x");
        EXPECT_EQ(GetBusPrefixAndRangeFromString(Q(c.s), prefix, from, to), c.found) << c.s;
        EXPECT_EQ(prefix, Q(c.prefix)) << c.s;
        EXPECT_EQ(from, Q(c.from)) << c.s;
        EXPECT_EQ(to, Q(c.to)) << c.s;
    }
}

TEST(BusNames, PrefixAndRangeFromEdifForms) {
    // Unlike the bracket form above, blanks around each part are dropped, and a single index
    // serves as both bounds: "A<3>" gives 3 and 3.
    const struct {
        const char* s;
        bool found;
        const char *prefix, *from, *to;
    } cases[] = {
        {"D(7:0)", true, "D", "7", "0"},
        {"D<7:0>", true, "D", "7", "0"},
        {"A<3>", true, "A", "3", "3"},
        {"D[1:2]", true, "D", "1", "2"},
        {" B ( 1 : 2 ) ", true, "B", "1", "2"},
        {"X(3", false, "", "", ""},
        {"N", false, "", "", ""},
        {"D(2)<1>", true, "D", "2", "2"}, // "(" wins over "<"
    };
    for (const auto& c : cases) {
        QString prefix, from, to;
        EXPECT_EQ(GetEdifBusPrefixAndRangeFromString(Q(c.s), prefix, from, to), c.found) << c.s;
        EXPECT_EQ(prefix, Q(c.prefix)) << c.s;
        EXPECT_EQ(from, Q(c.from)) << c.s;
        EXPECT_EQ(to, Q(c.to)) << c.s;
    }
}

TEST(BusNames, IsBusStringTable) {
    // The marks must come in the order "[", "..", "]", though the bounds may be empty.
    // "A[1]..[2..3]" is refused although a well-formed range stands at its end, because its first
    // "]" comes before the first "..".
    const struct {
        const char* s;
        bool bus;
    } cases[] = {{"D[7..0]", true}, {"A[..]", true},   {"A]..[", false}, {"A[7]", false},
                 {"A..[0]", false}, {"A[0..1", false}, {"", false},      {"A[1]..[2..3]", false}};
    for (const auto& c : cases)
        EXPECT_EQ(IsBusString(Q(c.s)), c.bus) << c.s;
}

TEST(BusNames, AnalyseBusStringTable) {
    // The width is the distance of the bounds plus one: "$F..0" is 15 - 0 + 1 = 16, and equal
    // bounds give 1 and count as low value first. An index or width of -1 means none, so the bound
    // "-1" makes the range generic like a bound that is no number. Without brackets, a name needs
    // both text and a trailing number that fits: "DATA12" gives "DATA" and 12, while "7" and
    // "DATA" give nothing.
    const struct {
        const char* s;
        const char* prefix;
        int32_t index, width;
        TBusKind kind;
        const char *fromText, *toText;
        int32_t fromIndex, toIndex;
    } cases[] = {
        {"D[7..0]", "D", -1, 8, eBusKindHighValueFirst, "7", "0", 7, 0},
        {"D[0..7]", "D", -1, 8, eBusKindLowValueFirst, "0", "7", 0, 7},
        {"D[5..5]", "D", -1, 1, eBusKindLowValueFirst, "5", "5", 5, 5},
        {"D[A..B]", "D", -1, -1, eBusKindGeneric, "A", "B", -1, -1},
        {"D[-1..3]", "D", -1, -1, eBusKindGeneric, "-1", "3", -1, 3},
        {"D[..3]", "D", -1, -1, eBusKindUndefined, "", "3", -1, 3},
        {"D[]", "D", -1, -1, eBusKindUndefined, "", "", -1, -1},
        {"D[$F..0]", "D", -1, 16, eBusKindHighValueFirst, "$F", "0", 15, 0},
        // Out of the Integer range: refused, not wrapped.
        {"D[99999999999..0]", "D", -1, -1, eBusKindGeneric, "99999999999", "0", -1, 0},
        {"DATA12", "DATA", 12, -1, eBusKindUndefined, "", "", -1, -1},
        {"_N3", "_N", 3, -1, eBusKindUndefined, "", "", -1, -1},
        {"12AB", "", -1, -1, eBusKindUndefined, "", "", -1, -1},
        {"DATA", "", -1, -1, eBusKindUndefined, "", "", -1, -1},
        {"7", "", -1, -1, eBusKindUndefined, "", "", -1, -1},
        {"", "", -1, -1, eBusKindUndefined, "", "", -1, -1},
        {"NET99999999999", "", -1, -1, eBusKindUndefined, "", "", -1, -1},
    };
    for (const auto& c : cases) {
        QString prefix = Q("x"), fromText = Q("x"), toText = Q("x");
        // No row expects 99, so a number the call leaves unset shows up as a failure.
        int32_t index = 99, width = 99, fromIndex = 99, toIndex = 99;
        TBusKind kind = eBusKindGeneric;
        AnalyseBusString(Q(c.s), prefix, index, width, kind, fromText, toText, fromIndex, toIndex);
        EXPECT_EQ(prefix, Q(c.prefix)) << c.s;
        EXPECT_EQ(index, c.index) << c.s;
        EXPECT_EQ(width, c.width) << c.s;
        EXPECT_EQ(kind, c.kind) << c.s;
        EXPECT_EQ(fromText, Q(c.fromText)) << c.s;
        EXPECT_EQ(toText, Q(c.toText)) << c.s;
        EXPECT_EQ(fromIndex, c.fromIndex) << c.s;
        EXPECT_EQ(toIndex, c.toIndex) << c.s;
        // The short form has to agree with the full analysis on the kind of each row.
        EXPECT_EQ(GetBusKindFromId(Q(c.s)), c.kind) << c.s;
    }
}

TEST(BusNames, LongRangeTextIsReadWhole) {
    // A bound longer than a short string still reads as its number.
    const QString s = Q("D[0..") + QString(300, QLatin1Char('0')) + Q("7]");
    QString prefix, fromText, toText;
    int32_t index, width, fromIndex, toIndex;
    TBusKind kind;
    AnalyseBusString(s, prefix, index, width, kind, fromText, toText, fromIndex, toIndex);
    // The bound is 300 zeros and a 7, which reads as 7 and makes the width 7 - 0 + 1 = 8.
    EXPECT_EQ(toIndex, 7);
    EXPECT_EQ(width, 8);
}

TEST(BusNames, BusPrefixOnlyForNumericRanges) {
    // A name has a bus prefix here when both bounds are numbers; letters as bounds, a single index
    // or a plain trailing number give an empty text.
    const struct {
        const char *id, *prefix;
    } cases[] = {{"D[7..0]", "D"}, {"D[A..B]", ""}, {"DATA12", ""}, {"[3..0]", ""}, {"D[3]", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(GetBusPrefixFromId(Q(c.id)), Q(c.prefix)) << c.id;
}

TEST(BusNames, SplitStringIntoStringAndNumberTable) {
    // Only the digits at the very end are split off: "A1B22" keeps its inner 1 and gives "A1B" and
    // "22".
    const struct {
        const char *s, *str, *number;
    } cases[] = {
        {"CH12", "CH", "12"}, {"CH", "CH", ""}, {"12", "", "12"}, {"", "", ""}, {"A1B22", "A1B", "22"}};
    for (const auto& c : cases) {
        QString str, number;
        SplitStringIntoStringAndNumber(Q(c.s), str, number);
        EXPECT_EQ(str, Q(c.str)) << c.s;
        EXPECT_EQ(number, Q(c.number)) << c.s;
    }
}

TEST(BusNames, DesignatorDisplayStringTable) {
    // The channel starts after the first underscore, so "U1_CH_2" has the channel name "CH_" and
    // the number 2. The letter counts from 1 = A to 26 = Z, and other numbers give none. The row
    // "$Channel$ChannelAlpha$ChannelNumber" guards the matching of keys: if "$Channel" were
    // replaced inside the longer keys, the result would hold "CH3Alpha" instead of "C".
    const struct {
        const char *designator, *format, *result;
    } cases[] = {
        {"U1_CH3", "$Component$ChannelAlpha", "U1C"},
        {"U1_CH3", "$Component-$Channel", "U1-CH3"},
        {"U1_CH3", "$ChannelName/$ChannelNumber", "CH/3"},
        {"U1_CH3", "$Channel$ChannelAlpha$ChannelNumber", "CH3C3"},
        {"U1_A26", "$ChannelAlpha", "Z"},
        {"U1_A01", "$ChannelAlpha", "A"},
        {"U1_CH27", "$Component$ChannelAlpha", "U1"}, // past Z: no letter
        {"U1_A0", "$ChannelAlpha", "U1_A0"},          // empty result gives the designator
        {"U1_X", "$ChannelNumber", "U1_X"},
        {"U1_CH3", "", "U1_CH3"},
        {"U1", "$Component$ChannelAlpha", "U1"}, // no channel
        {"U1_CH3", "$component", "$component"},  // keys are case-sensitive
        {"U1_CH_2", "$Component|$ChannelName|$ChannelNumber", "U1|CH_|2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetDesignatorDisplayStringFromDesignator(Q(c.designator), Q(c.format)), Q(c.result))
            << c.designator << " / " << c.format;

    // No short-string limit on either side.
    const QString longChannel(300, QLatin1Char('K'));
    EXPECT_EQ(GetDesignatorDisplayStringFromDesignator(Q("U1_") + longChannel, Q("$Component$Channel")),
              Q("U1") + longChannel);
}

TEST(BusNames, FrequencyAndPeriodTexts) {
    // The unit changes at half of the next one: 500000 is 0.5 MHz, while 499999.9 is still in KHz
    // and rounds to 500. The leading blank of one-digit values is what three decimals in a width
    // of six leave: " 0.500" loses its zeros and becomes " 0.5".
    const struct {
        double frequency;
        const char *value, *unit;
    } frequencies[] = {
        {499999.9, "500", "KHz"}, {500000, " 0.5", "MHz"}, {12345678, "12.346", "MHz"},
        {100, "100", "Hz"},       {1, " 1", "Hz"},         {0, " 0", "Hz"},
        {1500, " 1.5", "KHz"},    {499.9996, "500", "Hz"}, {-3, "-3", "Hz"},
    };
    for (const auto& c : frequencies) {
        QString value, unit;
        GetFrequencyStrings(c.frequency, value, unit);
        EXPECT_EQ(value, Q(c.value)) << c.frequency;
        EXPECT_EQ(unit, Q(c.unit)) << c.frequency;
    }

    // The period is one over the frequency: 20000 gives 50 uSecs, 40 gives 25 mSecs and 0.25 gives
    // 4 Secs. A frequency of zero has no such quotient and must give 0.
    const struct {
        double frequency;
        const char *value, *unit;
    } periods[] = {
        {0, " 0", "uSecs"},    {-5, "-5000000", "uSecs"}, {1e6, " 1", "uSecs"}, {20000, "50", "uSecs"},
        {1000, " 1", "mSecs"}, {40, "25", "mSecs"},       {2, " 0.5", "Secs"},  {0.25, " 4", "Secs"},
    };
    for (const auto& c : periods) {
        QString value, unit;
        GetPeriodStrings(c.frequency, value, unit);
        EXPECT_EQ(value, Q(c.value)) << c.frequency;
        EXPECT_EQ(unit, Q(c.unit)) << c.frequency;
    }
}

TEST(BusNames, StripTrailingZeroesTable) {
    // Zeros go only from behind a decimal point, so "100" stays whole. The point goes with them
    // when nothing is left after it, and leading blanks are kept.
    const struct {
        const char *s, *result;
    } cases[] = {{"100", "100"},       {"3.000", "3"},     {"2.50", "2.5"},
                 {"10.0100", "10.01"}, {"  0.000", "  0"}, {"", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(StripTrailingZeroes(Q(c.s)), Q(c.result)) << c.s;
}

TEST(BusNames, MeasureUnitConversions) {
    // 100 mil are 0.1 inch, which is 2.54 mm.
    EXPECT_DOUBLE_EQ(ConvertMeasureUnits(100, cUnitMil, cUnitMM), 2.54);
    EXPECT_DOUBLE_EQ(ConvertMeasureUnits(1, cUnitIN, cUnitMil), 1000);
    EXPECT_DOUBLE_EQ(ConvertMeasureUnits(1, cUnitJKW, cUnitMil), 10);
    EXPECT_DOUBLE_EQ(ConvertMeasureUnits(2, cUnitM, cUnitCM), 200);
    // Compared exactly, since converting a unit to itself must not bring in any rounding.
    EXPECT_EQ(ConvertMeasureUnits(5.5, cUnitCM, cUnitCM), 5.5);
    // Every factor agrees with its reverse and with going through inches.
    const TMeasureUnit units[] = {cUnitMil, cUnitMM, cUnitIN, cUnitCM, cUnitJKW, cUnitM};
    for (TMeasureUnit from : units)
        for (TMeasureUnit to : units) {
            EXPECT_NEAR(ConvertMeasureUnits(ConvertMeasureUnits(7, from, to), to, from), 7, 1e-12)
                << from << to;
            // Compares the quotient with 1, so the tolerance is relative. 7 m are about 275591
            // mil, where neighbouring doubles already lie further apart than 1e-12.
            EXPECT_NEAR(ConvertMeasureUnits(7, from, to) /
                            ConvertMeasureUnits(ConvertMeasureUnits(7, from, cUnitIN), cUnitIN, to),
                        1, 1e-12)
                << from << to;
        }
    // A value outside the enumeration has to raise in either place, as source and as target.
    EXPECT_THROW(ConvertMeasureUnits(1, static_cast<TMeasureUnit>(6), cUnitMM), EConvertError);
    EXPECT_THROW(ConvertMeasureUnits(1, cUnitMM, static_cast<TMeasureUnit>(-1)), EConvertError);
}

TEST(BusNames, StripMeasureUnitsTable) {
    // The unit is taken from the end of the text and the longest match counts: "5mm" is
    // millimetres, not metres with an "m" left over, and "1m2mm" loses just its last unit. Units
    // are case-sensitive. When none is found, the text and the preset unit stay as they were.
    const struct {
        const char* text;
        bool found;
        const char* rest;
        TMeasureUnit unit;
    } cases[] = {
        {"10mil", true, "10", cUnitMil}, {"5mm", true, "5", cUnitMM},   {"2in", true, "2", cUnitIN},
        {"3cm", true, "3", cUnitCM},     {"7jkw", true, "7", cUnitJKW}, {"5m", true, "5", cUnitM},
        {"1m2mm", true, "1m2", cUnitMM}, {"12", false, "12", cUnitCM},  {"10MIL", false, "10MIL", cUnitCM},
    };
    for (const auto& c : cases) {
        QString text = Q(c.text);
        TMeasureUnit unit = cUnitCM;
        EXPECT_EQ(StripMeasureUnits(text, 0, unit), c.found) << c.text;
        EXPECT_EQ(text, Q(c.rest)) << c.text;
        EXPECT_EQ(unit, c.unit) << c.text;
    }
    EXPECT_EQ(MeasureUnitText(cUnitJKW), Q("jkw"));
}

TEST(BusNames, PluralTable) {
    // The rows fix a mechanical rule, not a dictionary: a final "h" adds "es" and a final "y"
    // turns into "ies". The ending is in capitals unless the last character is a small ASCII
    // letter, so a digit or an accented letter gets "S". An empty text stays empty.
    const struct {
        const char *s, *plural;
    } cases[] = {{"Switch", "Switches"}, {"BUSH", "BUSHES"}, {"KEY", "KEIES"},
                 {"key", "keies"},       {"Pin", "Pins"},    {"PIN", "PINS"},
                 {"Net2", "Net2S"},      {"", ""},           {"\xc3\xa9", "\xc3\xa9S"}};
    for (const auto& c : cases)
        EXPECT_EQ(GetPluralString(Q(c.s)), Q(c.plural)) << c.s;
}

TEST(BusNames, RoundSaturateTable) {
    const double inf = std::numeric_limits<double>::infinity();
    // Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4, and 2147483646.5 stays just
    // inside the range. Values beyond 32 bits, infinities included, stop at the nearest limit. The
    // lowest limit is written as a difference because 2147483648 does not fit an int.
    const struct {
        double x;
        int32_t result;
    } cases[] = {{1e12, 2147483647},
                 {-1e12, -2147483647 - 1},
                 {2.5, 2},
                 {3.5, 4},
                 {-2.5, -2},
                 {2.4999, 2},
                 {-0.6, -1},
                 {2147483646.5, 2147483646},
                 {2147483647.0, 2147483647},
                 {-2147483648.4, -2147483647 - 1},
                 {inf, 2147483647},
                 {-inf, -2147483647 - 1}};
    for (const auto& c : cases)
        EXPECT_EQ(RoundSaturate(c.x), c.result) << c.x;
    // A NaN lies on neither side of the range, so there is no limit to give it and it raises.
    EXPECT_THROW(RoundSaturate(std::nan("")), EConvertError);
}

TEST(BusNames, ReverseBitsTable) {
    // Bit 0 trades places with bit 31, and so on inwards. For 0x12345678 the hex digits change
    // order and each is mirrored too: the final 8 (1000) becomes the leading 1 (0001), the 7
    // before it becomes E.
    const struct {
        uint32_t value, reversed;
    } cases[] = {
        {0, 0}, {1, 0x80000000u}, {0x80000000u, 1}, {0xFFFFFFFFu, 0xFFFFFFFFu}, {0x12345678u, 0x1E6A2C48u}};
    for (const auto& c : cases) {
        EXPECT_EQ(ReverseBits(c.value), c.reversed) << c.value;
        // Reversing twice must bring back the start value.
        EXPECT_EQ(ReverseBits(c.reversed), c.value) << c.value;
    }
}

} // namespace
