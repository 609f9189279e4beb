// The digit cell engine against a table of formats and values.
#include <gtest/gtest.h>

#include <limits>

#include "rtl/controls/instruments/DigitCells.h"

namespace {

// One character per cell: digits in hexadecimal, '_' blank separator, '+' plus sign, '-'
// minus, '.' point, ',' separator, ' ' blank.
std::string Show(const std::vector<uint8_t>& Cells) {
    // Codes below 16 are digit values and print as one hexadecimal character. The final branch
    // turns any code not named above it into a space, so an unexpected code looks like a blank in
    // a failure message.
    std::string s;
    for (uint8_t c : Cells) {
        if (c < 16)
            s += "0123456789ABCDEF"[c];
        else if (c == dcGroupBlank)
            s += '_';
        else if (c == dcPlusSign)
            s += '+';
        else if (c == dcMinusSign)
            s += '-';
        else if (c == dcPoint)
            s += '.';
        else if (c == dcGroupSeparator)
            s += ',';
        else
            s += ' ';
    }
    return s;
}

// Sets the six fields the cases vary and leaves whatever else the format holds at its default.
TDigitCellFormat Fmt(TNumberType Type, TRadix Radix, int Digits, int Group, int Precision,
                     TDigitsPanelOptions Options) {
    TDigitCellFormat f;
    f.NumberType = Type;
    f.Radix = Radix;
    f.Digits = Digits;
    f.DigitsInGroup = Group;
    f.Precision = Precision;
    f.Options = Options;
    return f;
}

const TDigitsPanelOptions kNone{};
const TDigitsPanelOptions kZeros{dpoLeadingZeros};
const TDigitsPanelOptions kGroup{dpoGroupDigits};
const TDigitsPanelOptions kBoth{dpoGroupDigits, dpoLeadingZeros};
// The limits matter because the magnitude of the minimum, 2^63, does not fit in int64_t, so a
// plain negation would overflow.
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();

// Raw is the integer behind the display. For a float format it is the value scaled by ten to the
// power of Precision, so -1250 with precision 2 stands for -12.50. Expected uses the notation of
// Show.
struct TCellCase {
    const char* Name;
    TDigitCellFormat Format;
    int64_t Raw;
    const char* Expected;
};

// Cells have a fixed layout per format: one for each digit, one for each group separator, a sign
// cell for signed and float types, and a point when there is precision. Nine digits in groups of
// three make 11 cells, so 1234567 is padded to "  1,234,567".
TEST(DigitCells, TableOfFormatsAndValues) {
    // Digits that do not fit first take over the sign cell, and what is still left over is cut at
    // the left. With three digits, -12345 shows as "2345": the minus gives way to the 2 and the 1
    // is lost. A separator with no digit to its left becomes dcGroupBlank, unless leading zeros
    // fill the group.
    const TCellCase cases[] = {
        {"binary bit mask, two groups", Fmt(ntUnsignedInt, rdxBinary, 8, 4, 0, kBoth), 5, "0000,0101"},
        {"hex with leading zeros", Fmt(ntUnsignedInt, rdxHexadecimal, 8, 4, 0, kBoth), 255, "0000,00FF"},
        {"octal", Fmt(ntUnsignedInt, rdxOctal, 3, 4, 0, kNone), 8, " 10"},
        {"zero unsigned without zeros", Fmt(ntUnsignedInt, rdxDecimal, 3, 3, 0, kNone), 0, "  0"},
        {"decimal thousands", Fmt(ntUnsignedInt, rdxDecimal, 9, 3, 0, kGroup), 1234567, "  1,234,567"},
        {"blank group separator", Fmt(ntUnsignedInt, rdxDecimal, 6, 3, 0, kGroup), 5, "   _  5"},
        {"float below one", Fmt(ntFloat, rdxDecimal, 4, 4, 2, kNone), 5, " +0.05"},
        {"float zero", Fmt(ntFloat, rdxDecimal, 4, 4, 2, kNone), 0, " +0.00"},
        {"negative float, zeros", Fmt(ntFloat, rdxDecimal, 6, 4, 2, kZeros), -1250, "-0012.50"},
        {"float grouped integer part", Fmt(ntFloat, rdxDecimal, 8, 3, 2, kBoth), 12345678, "+123,456.78"},
        {"float overflow takes the sign cell", Fmt(ntFloat, rdxDecimal, 8, 3, 2, kBoth), 123456789,
         "1234,567.89"},
        {"float without precision", Fmt(ntFloat, rdxDecimal, 3, 3, 0, kNone), -42, " -42"},
        {"signed negative", Fmt(ntSignedInt, rdxDecimal, 4, 4, 0, kNone), -5, "   -5"},
        {"signed positive with zeros", Fmt(ntSignedInt, rdxDecimal, 4, 4, 0, kZeros), 7, "+0007"},
        {"signed grouped zeros", Fmt(ntSignedInt, rdxDecimal, 6, 3, 0, kBoth), -1234, "-001,234"},
        {"signed 64-bit minimum", Fmt(ntSignedInt, rdxDecimal, 19, 3, 0, kNone), kMin,
         "-9223372036854775808"},
        {"signed 64-bit maximum", Fmt(ntSignedInt, rdxDecimal, 19, 3, 0, kNone), kMax,
         "+9223372036854775807"},
        {"unsigned 64-bit maximum hex", Fmt(ntUnsignedInt, rdxHexadecimal, 16, 4, 0, kNone), kMax,
         "7FFFFFFFFFFFFFFF"},
        {"unsigned shows all 64 bits", Fmt(ntUnsignedInt, rdxHexadecimal, 16, 4, 0, kNone), -1,
         "FFFFFFFFFFFFFFFF"},
        {"unsigned minimum is 2^63", Fmt(ntUnsignedInt, rdxDecimal, 20, 3, 0, kNone), kMin,
         " 9223372036854775808"},
        {"overflow drops leftmost digits", Fmt(ntUnsignedInt, rdxDecimal, 3, 3, 0, kNone), 12345, "345"},
        {"overflow takes the sign cell", Fmt(ntSignedInt, rdxDecimal, 3, 3, 0, kNone), -12345, "2345"},
        {"overflow with grouping", Fmt(ntUnsignedInt, rdxDecimal, 4, 3, 0, kBoth), 123456, "3,456"},
        {"precision above the digits keeps the fraction", Fmt(ntFloat, rdxDecimal, 2, 4, 3, kBoth), 1,
         ".001"},
    };
    for (const auto& c : cases) {
        // Adds the case name to failure messages, since the checks in the loop share the same
        // source lines.
        SCOPED_TRACE(c.Name);
        const auto cells = BuildDigitCells(c.Raw, c.Format);
        EXPECT_EQ(Show(cells), c.Expected);
        // The cell count must follow from the format alone, so a long or overflowing value may not
        // change the width.
        EXPECT_EQ(static_cast<int>(cells.size()), DigitCellCount(c.Format));
    }
}

TEST(DigitCells, PositionsFollowAlignmentAndGroupSpace) {
    // Digit 1, a separator and digits 2 and 3, placed between 10 and 100 with digits 10 wide. From
    // the left the first digit starts at 10 + 4 = 14, the separator at 14 + 12 = 26, and the next
    // digits at 26 + 6 = 32 and 32 + 12 = 44.
    const std::vector<uint8_t> cells{1, dcGroupSeparator, 2, 3};
    TDigitSpacing spacing;
    spacing.Space = 2;
    spacing.GroupSpace = 8;
    spacing.StartSpace = 4;
    // Left: digit advance 10 + 2, separator advance 8 - 2.
    EXPECT_EQ(DigitCellPositions(cells, 10, 100, 10, spacing, taLeftJustify),
              (std::vector<int>{14, 26, 32, 44}));
    // Right: the last digit ends StartSpace inside the right edge; the digits either side
    // of the separator stay GroupSpace apart.
    const auto right = DigitCellPositions(cells, 10, 100, 10, spacing, taRightJustify);
    // The last digit starts at 86 and ends at 96, which is 4 inside the edge at 100.
    EXPECT_EQ(right.back() + 10, 100 - spacing.StartSpace);
    // Read from the right, the steps are 12, 12 and 6: 86, 74, 62, 56. The separator's position of
    // 62 thus falls within the first digit's 56 to 66, unlike the left-aligned case, where it
    // comes after the digit.
    EXPECT_EQ(right, (std::vector<int>{56, 62, 74, 86}));
    EXPECT_EQ(right[2] - (right[0] + 10), spacing.GroupSpace);
}

TEST(DigitCells, ClicksFindDigitsCountedFromTheRight) {
    const auto cells = BuildDigitCells(-1250, Fmt(ntFloat, rdxDecimal, 6, 4, 2, kZeros)); // "-0012.50"
    // The x values below fit eight cells laid 10 apart from 0: the sign at 0, digits from 10 to
    // 50, the point at 50, and the two decimals at 60 and 70.
    const auto positions = DigitCellPositions(cells, 0, 1000, 10, TDigitSpacing{}, taLeftJustify);
    EXPECT_EQ(DigitIndexAt(cells, positions, 10, 75), 0);  // rightmost "0"
    // Counting skips the point: the last 0 is index 0, the 5 is index 1 and the 2 is index 2.
    EXPECT_EQ(DigitIndexAt(cells, positions, 10, 45), 2);  // "2"
    EXPECT_EQ(DigitIndexAt(cells, positions, 10, 55), -1); // the point
    EXPECT_EQ(DigitIndexAt(cells, positions, 10, 5), -1);  // the sign
    // A click beyond the last cell finds no digit, just like one on the sign or the point.
    EXPECT_EQ(DigitIndexAt(cells, positions, 10, 500), -1);
}

TEST(DigitCells, AutomaticWidthCountsSeparatorsSignAndPoint) {
    // Space lies between neighbouring digits, so 8 digits have 7 gaps. A separator adds only
    // GroupSpace - Space, because one ordinary gap is already counted at that place. The totals
    // are 84 for the binary format and 60 for the float one, whose two integer digits need no
    // separator.
    TDigitSpacing spacing;
    spacing.Space = 2;
    spacing.GroupSpace = 8;
    spacing.StartSpace = 4;
    spacing.EndSpace = 4;
    // 8 digits of 7 + 4 + 4 + 7 x 2, one separator (8 - 2).
    EXPECT_EQ(DigitContentWidth(Fmt(ntUnsignedInt, rdxBinary, 8, 4, 0, kBoth), 7, spacing), 56 + 8 + 14 + 6);
    // Float with precision adds a sign and a point cell of 7 + 2 each.
    EXPECT_EQ(DigitContentWidth(Fmt(ntFloat, rdxDecimal, 4, 4, 2, kNone), 7, spacing), 28 + 8 + 6 + 18);
}

TEST(DigitCells, FloatConversionRoundsHalfToEvenAndStaysInRange) {
    TDigitCellFormat f = Fmt(ntFloat, rdxDecimal, 8, 3, 0, kNone);
    // Both values lie exactly halfway and go to the even neighbour, 2.5 down to 2 and 3.5 up to 4.
    // Rounding half away from zero would give 3 for the first.
    EXPECT_EQ(FloatToRaw(2.5, f), 2);
    EXPECT_EQ(FloatToRaw(3.5, f), 4);
    // From here on the raw number counts hundredths, so -12.5 becomes -1250 and converts back
    // exactly.
    f.Precision = 2;
    EXPECT_EQ(FloatToRaw(-12.5, f), -1250);
    EXPECT_DOUBLE_EQ(RawToFloat(-1250, f), -12.5);
    // Converting a double that is out of range, or NaN, to an integer is undefined in C++, so
    // these inputs need an answer of their own: the nearest limit, or 0 for NaN.
    EXPECT_EQ(FloatToRaw(1e300, f), kMax);
    EXPECT_EQ(FloatToRaw(-1e300, f), kMin);
    EXPECT_EQ(FloatToRaw(std::numeric_limits<double>::quiet_NaN(), f), 0);
}

TEST(DigitCells, NumberSettingsPullEachOtherAlong) {
    // One format is carried through the whole test, and each step starts from what the one before
    // it left behind.
    TDigitCellFormat f;
    // Decimals make sense only for a decimal float, so asking for two of them switches both radix
    // and type.
    ApplyPrecision(f, 2);
    EXPECT_EQ(f.Radix, rdxDecimal);
    EXPECT_EQ(f.NumberType, ntFloat);
    // Going to hexadecimal undoes that: the precision is cleared and the type becomes unsigned.
    ApplyRadix(f, rdxHexadecimal);
    EXPECT_EQ(f.Precision, 0);
    EXPECT_EQ(f.NumberType, ntUnsignedInt);
    // Returning to decimal also resets the grouping to thousands.
    ApplyRadix(f, rdxDecimal);
    EXPECT_EQ(f.DigitsInGroup, 3);
    ApplyNumberType(f, ntSignedInt);
    EXPECT_EQ(f.Radix, rdxDecimal);
    // Written straight to the field, past ApplyRadix, to leave a signed number in octal.
    // ApplyNumberType must then bring the radix back to decimal by itself.
    f.Radix = rdxOctal;
    ApplyNumberType(f, ntFloat);
    EXPECT_EQ(f.Radix, rdxDecimal);
}

} // namespace
