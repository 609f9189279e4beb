/*
 * Tests the conversions between numbers and text: hexadecimal, binary and octal digits, integers,
 * floating-point and engineering notation, sizes and part letters. Most tests walk a table of
 * inputs and expected results, and formatting cases go through ExpectTexts. The parsers differ in
 * what they leave behind on failure: some store 0, Str2Word stores the error position, others keep
 * the old value. For this reason many output variables start with a value that no correct result
 * has, such as 12345 or -99.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>

#include <QLocale>

#include "platform/Exception.h"
#include "rtl/util/RT_Numbers.h"

namespace {

// Make holds the call and not its result, so the conversion runs inside the loop of ExpectTexts,
// next to the label printed when it fails.
struct TextCase {
    const char* What;
    std::function<QString()> Make;
    const char* Expected;
};

void ExpectTexts(const std::vector<TextCase>& cases) {
    for (const TextCase& c : cases)
        EXPECT_EQ(c.Make().toStdString(), c.Expected) << c.What;
}

// Each function writes a fixed number of digits and cuts off higher bits: 0x12345 as a word gives
// "2345", and the nibble of 0xF5 is "0101". Negative numbers show their two's complement. Octal
// longs have twelve digits although 32 bits need eleven, so even -1 starts with a 0.
TEST(RT_Numbers, FixedWidthDigits) {
    ExpectTexts({
        {"HexB", [] { return HexB(0x0A); }, "0A"},
        {"HexW", [] { return HexW(0xBEEF); }, "BEEF"},
        {"HexL negative", [] { return HexL(-2); }, "FFFFFFFE"},
        {"IntegerToHex", [] { return IntegerToHex(0x1234ABCD); }, "1234ABCD"},
        {"HexPtr low word first", [] { return HexPtr(reinterpret_cast<const void*>(uintptr_t(0x12345678))); },
         "5678:1234"},
        {"BinaryNibble", [] { return BinaryNibble(0xF5); }, "0101"},
        {"BinaryB", [] { return BinaryB(0x81); }, "10000001"},
        {"BinaryW", [] { return BinaryW(0x8001); }, "1000000000000001"},
        {"BinaryL", [] { return BinaryL(-1); }, "11111111111111111111111111111111"},
        {"IntToBin", [] { return IntToBin(5); }, "00000000000000000000000000000101"},
        {"OctalB", [] { return OctalB(255); }, "377"},
        {"OctalW", [] { return OctalW(0xFFFF); }, "177777"},
        {"OctalL of -1 is unsigned", [] { return OctalL(-1); }, "037777777777"},
        {"OctalL", [] { return OctalL(8); }, "000000000010"},
        {"GetHexStringFromWord low 16 bits", [] { return GetHexStringFromWord(0x12345); }, "2345"},
        {"GetHexStringFromCardinal", [] { return GetHexStringFromCardinal(0xFFFFFFFFu); }, "FFFFFFFF"},
        {"GetBinaryStringFromWord low 16 bits", [] { return GetBinaryStringFromWord(0x10003); },
         "0000000000000011"},
        {"GetOctalStringFromWord low 16 bits", [] { return GetOctalStringFromWord(0x10008); }, "000010"},
    });
}

// A hexadecimal width is in bits and rounds up to whole digits: 13 bits give 4. Too small a width
// loses no digits there, but the display form does cut: 42 in 4 bits is "1010". Its groups of four
// are counted from the right, so the low 13 bits of 0x12345678 leave a single digit in front. A
// width of 0 means 32 digits for IntToBinaryStr but an empty text for the display form.
TEST(RT_Numbers, VariableWidthDigits) {
    ExpectTexts({
        {"bit width 12", [] { return GetHexStringForBitWidth(5, 12); }, "005"},
        {"bit width 0 of 0", [] { return GetHexStringForBitWidth(0, 0); }, ""},
        {"bit width too small keeps digits", [] { return GetHexStringForBitWidth(0x1FF, 4); }, "1FF"},
        {"bit width 13 rounds up", [] { return GetHexStringForBitWidth(1, 13); }, "0001"},
        {"IntToBinaryStr 6", [] { return IntToBinaryStr(42, 6); }, "101010"},
        {"IntToBinaryStr 0 gives 32", [] { return IntToBinaryStr(1, 0); },
         "00000000000000000000000000000001"},
        {"IntToBinaryStr 40 gives 32", [] { return IntToBinaryStr(1, 40); },
         "00000000000000000000000000000001"},
        {"display 6", [] { return IntToBinaryDisplayStr(42, 6); }, "10-1010"},
        {"display 8", [] { return IntToBinaryDisplayStr(42, 8); }, "0010-1010"},
        {"display 4", [] { return IntToBinaryDisplayStr(42, 4); }, "1010"},
        {"display 13", [] { return IntToBinaryDisplayStr(0x12345678, 13); }, "1-0110-0111-1000"},
        {"display 0", [] { return IntToBinaryDisplayStr(42, 0); }, ""},
        {"display negative width", [] { return IntToBinaryDisplayStr(42, -3); }, ""},
        {"display 32", [] { return IntToBinaryDisplayStr(0x80000001u, 32); },
         "1000-0000-0000-0000-0000-0000-0000-0001"},
        {"Int64ToBinaryStr", [] { return Int64ToBinaryStr(int64_t(1) << 40 | 5, 41); },
         "10000000000000000000000000000000000000101"},
        {"Int64ToBinaryStr 0 digits", [] { return Int64ToBinaryStr(7, 0); }, ""},
        {"hex to binary 0x1F/8", [] { return HexStringToBinaryString("0x1F", 8); }, "00011111"},
        {"hex to binary 1F/3 keeps leading 1", [] { return HexStringToBinaryString("1F", 3); }, "11111"},
        {"hex to binary bad digit is 0", [] { return HexStringToBinaryString("G1", 0); }, "00000001"},
        {"hex to binary upper X", [] { return HexStringToBinaryString("0XA", 0); }, "1010"},
        {"binary to hex 11111", [] { return BinaryStringToHexString("11111"); }, "1F"},
        {"binary to hex empty", [] { return BinaryStringToHexString(""); }, ""},
        {"binary to hex others count 0", [] { return BinaryStringToHexString("1x1x10100101"); }, "AA5"},
    });
}

struct HexCase {
    const char* Text;
    bool Ok;
    uint32_t Value;
};

// Prefixes go first, "0x" and then "$", and spaces are trimmed afterwards, so "$ 1f " is read but
// " 0x1F" is not. An empty text counts as 0. On failure the value becomes 0, which the start value
// 12345 makes visible.
TEST(RT_Numbers, HexToIntPrefixesTrimmingAndRange) {
    const HexCase cases[] = {
        {"1F", true, 31},
        {"0x1F", true, 31},
        {" 0x1F", false, 0}, // the prefix is taken before trimming
        {"0x$1F", true, 31},
        {"$ 1f ", true, 31},
        {"0X1F", false, 0}, // only a lower-case x is a prefix here
        {"", true, 0},
        {"FFFFFFFF", true, 0xFFFFFFFFu},
        {"0000000000001F", true, 31}, // leading zeros do not count against the width
        {"123456789", false, 0},      // nine significant digits: never cut to the last eight
        {"1G", false, 0},
    };
    for (const HexCase& c : cases) {
        uint32_t value = 12345;
        EXPECT_EQ(HexToInt(c.Text, value), c.Ok) << c.Text;
        EXPECT_EQ(value, c.Value) << c.Text;
    }
}

// Unlike HexToInt, HexToIntDef takes "0X" as a prefix and refuses a leading space. Text that is
// invalid or too wide gives the default, 777 here.
TEST(RT_Numbers, HexToIntDefAndInt64) {
    const struct {
        const char* Text;
        uint32_t Expected;
    } cases[] = {
        {"0x1F", 31},
        {"0X1F", 31},
        {"1G", 777},
        {"", 0},
        {" 1F", 777},
        {"1FFFFFFFF", 777},
        {"ffffffff", 0xFFFFFFFFu},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HexToIntDef(c.Text, 777), c.Expected) << c.Text;

    EXPECT_EQ(HexToInt64("0x123456789ABCDEF0", -5), int64_t(0x123456789ABCDEF0));
    // Sixteen digits fill all 64 bits and are taken as a bit pattern, so this reads as -1. A
    // seventeenth significant digit gives the default.
    EXPECT_EQ(HexToInt64("FFFFFFFFFFFFFFFF", -5), -1);
    EXPECT_EQ(HexToInt64("10000000000000000", -5), -5);
    EXPECT_EQ(HexToInt64("12Z", -5), -5);
}

// A wrong character ends the number quietly: "1fz9" gives 0x1F = 31. More than eight significant
// digits throw instead, while leading zeros are not counted.
TEST(RT_Numbers, HexToIntegerStopsAtNonDigitButNotAtOverflow) {
    EXPECT_EQ(HexToInteger("1fz9"), 31);
    EXPECT_EQ(HexToInteger(""), 0);
    EXPECT_EQ(HexToInteger("FFFFFFFF"), -1);
    EXPECT_EQ(HexToInteger("00000000FF"), 255);
    EXPECT_THROW(HexToInteger("123456789"), EConvertError);
}

// One leading B in either case is dropped, and spaces and hyphens between digits are skipped:
// "B1010-0101" is 128 + 32 + 4 + 1 = 165. The limit is 32 digits after leading zeros. On failure
// BinToInt stores 0, and BinToIntDef returns its default.
TEST(RT_Numbers, BinaryParsing) {
    const struct {
        const char* Text;
        bool Ok;
        uint32_t Value;
    } cases[] = {
        {"B1010-0101", true, 165},
        {"b 1 0 1", true, 5},
        {"1010", true, 10},
        {"", true, 0},
        {"102", false, 0},
        {"BB1", false, 0},
        {"11111111111111111111111111111111", true, 0xFFFFFFFFu},
        {"0000-11111111111111111111111111111111", true, 0xFFFFFFFFu},
        {"111111111111111111111111111111111", false, 0}, // 33 bits
    };
    for (const auto& c : cases) {
        uint32_t value = 99;
        EXPECT_EQ(BinToInt(c.Text, value), c.Ok) << c.Text;
        EXPECT_EQ(value, c.Value) << c.Text;
        EXPECT_EQ(BinToIntDef(c.Text, 4242), c.Ok ? c.Value : 4242u) << c.Text;
    }
}

// On failure Str2Word puts the position of the offending character, counted from 1, where the
// value would go, so the returned flag must be tested first. "12a" gives 3, and text that ends too
// early gives the place after its end: "-" gives 2. Hexadecimal text must fit a signed number too,
// so "$80000000" fails at its ninth character.
TEST(RT_Numbers, IntegerTextAndErrorPositions) {
    const struct {
        const char* Text;
        bool Ok;
        int32_t ValueOrPosition; // what Str2Word stores
    } cases[] = {
        {"", true, 0},
        {"42", true, 42},
        {"  -42", true, -42},
        {"+7", true, 7},
        {"$1F", true, 31},
        {"x1f", true, 31},
        {"-0X10", true, -16},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, std::numeric_limits<int32_t>::min()},
        {"12a", false, 3},
        {"2147483648", false, 10},
        {"$80000000", false, 9},
        {"42 ", false, 3},
        {"-", false, 2},
        {"0x", false, 3},
        {" ", false, 2},
    };
    for (const auto& c : cases) {
        int32_t word = -99, integer = -99;
        EXPECT_EQ(Str2Word(c.Text, word), c.Ok) << c.Text;
        EXPECT_EQ(word, c.ValueOrPosition) << c.Text;
        EXPECT_EQ(Str2Int(c.Text, integer), c.Ok) << c.Text;
        EXPECT_EQ(integer, c.Ok ? c.ValueOrPosition : -99) << c.Text << ": unchanged on failure";
        int32_t longValue = -99;
        EXPECT_EQ(Str2Long(c.Text, longValue), c.Ok) << c.Text;
    }
}

// A negative number wraps into the unsigned type, so "-1" reads as the largest cardinal or byte. A
// number too large for the type is refused and the variable keeps its value.
TEST(RT_Numbers, WiderAndNarrowerIntegerTexts) {
    uint32_t cardinal = 7;
    EXPECT_TRUE(Str2Cardinal("4294967295", cardinal));
    EXPECT_EQ(cardinal, 0xFFFFFFFFu);
    EXPECT_TRUE(Str2Cardinal("-1", cardinal));
    EXPECT_EQ(cardinal, 0xFFFFFFFFu);
    EXPECT_TRUE(Str2Cardinal("$FFFFFFFF", cardinal));
    cardinal = 7;
    EXPECT_FALSE(Str2Cardinal("4294967296", cardinal)) << "would otherwise store 0";
    EXPECT_EQ(cardinal, 7u);

    uint8_t byte = 7;
    EXPECT_TRUE(Str2Byte("255", byte));
    EXPECT_EQ(byte, 255);
    EXPECT_TRUE(Str2Byte("-1", byte));
    EXPECT_EQ(byte, 255);
    byte = 7;
    EXPECT_FALSE(Str2Byte("300", byte)) << "would otherwise store 44";
    EXPECT_EQ(byte, 7);

    int64_t big = 7;
    EXPECT_TRUE(Str2Int64("-9223372036854775808", big));
    EXPECT_EQ(big, std::numeric_limits<int64_t>::min());
    EXPECT_TRUE(Str2Int64("$7FFFFFFFFFFFFFFF", big));
    EXPECT_EQ(big, std::numeric_limits<int64_t>::max());
    EXPECT_FALSE(Str2Int64("9223372036854775808", big));
    EXPECT_EQ(big, std::numeric_limits<int64_t>::max());

    // The number must stand at the very start, and what follows the space is ignored. The failed
    // calls below leave the 16 in place.
    int32_t unit = 5;
    EXPECT_TRUE(String2Unit("12 mA", unit));
    EXPECT_EQ(unit, 12);
    EXPECT_TRUE(String2Unit("$10", unit));
    EXPECT_EQ(unit, 16);
    EXPECT_FALSE(String2Unit("mA 12", unit));
    EXPECT_FALSE(String2Unit(" 12", unit));
    EXPECT_EQ(unit, 16);
}

TEST(RT_Numbers, FloatingPointTextIsLocaleFree) {
    // A decimal comma in the user's locale must not change what is read or written.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Leading spaces are accepted, trailing ones are not, and at least one digit is needed. Too
    // large a number such as 1e400 is an error, while 1e-400 is too small for a double and reads
    // as 0.
    const struct {
        const char* Text;
        bool Ok;
        double Value;
    } cases[] = {
        {"1.5", true, 1.5},  {"  -2.25e2", true, -225}, {"+.5", true, 0.5},
        {"5.", true, 5},     {"1E-3", true, 0.001},     {"", true, 0},
        {"1,5", false, 0},   {"1.5 ", false, 0},        {".", false, 0},
        {"1e", false, 0},    {"abc", false, 0},         {"1e400", false, 0},
        {"1e-400", true, 0}, {"inf", false, 0},         {"0x10", false, 0},
    };
    for (const auto& c : cases) {
        double value = -1;
        EXPECT_EQ(Str2Double(c.Text, value), c.Ok) << c.Text;
        EXPECT_EQ(value, c.Ok ? c.Value : -1) << c.Text;
    }
    EXPECT_EQ(GetStringFromDouble(3.14159).toStdString(), "3.14");
    // The default locale belongs to the whole program. The checks above are EXPECT and not ASSERT,
    // so a failure cannot leave the test before this line and pass the German locale on to later
    // tests.
    QLocale::setDefault(previous);
}

TEST(RT_Numbers, NarrowFloatingPointTargets) {
    float single = 1;
    EXPECT_TRUE(Str2Single("0.1", single));
    EXPECT_EQ(single, 0.1f);
    single = 1;
    EXPECT_FALSE(Str2Single("1e39", single)) << "beyond single range";
    EXPECT_EQ(single, 1.0f);
    // The largest single as printed with nine digits, and texts that round to it.
    for (const char* text : {"3.4028235e38", "-3.4028235e38", "3.40282356e38"}) {
        // The largest single is about 3.40282347e38, and texts below roughly 3.40282357e38 still
        // round to it. So 3.40282356e38 is accepted, while 3.4028236e38 lies past that middle and
        // fails.
        single = 1;
        EXPECT_TRUE(Str2Single(text, single)) << text;
        EXPECT_EQ(std::fabs(single), std::numeric_limits<float>::max()) << text;
    }
    EXPECT_FALSE(Str2Single("3.4028236e38", single)) << "rounds beyond the largest single";

    TReal48 real;
    EXPECT_TRUE(Str2Real("-1234.5", real));
    EXPECT_EQ(Real48ToDouble(real), -1234.5);
    EXPECT_TRUE(Str2Real("0", real));
    EXPECT_EQ(real, TReal48());
    const TReal48 before = real;
    EXPECT_FALSE(Str2Real("1e39", real)) << "beyond the 6-byte real's range";
    EXPECT_EQ(real, before);

    TReal48 one;
    ASSERT_TRUE(DoubleToReal48(1.0, one));
    // The first byte is the exponent, which is 129 for 1.0. The leading 1 of the fraction is
    // implied, so the other bytes stay 0.
    EXPECT_EQ(one.Bytes, (std::array<uint8_t, 6>{129, 0, 0, 0, 0, 0}));
    ASSERT_TRUE(DoubleToReal48(0.1, real));
    // 0.1 has no exact binary form, so a small tolerance is allowed; -1234.5 above is exact and is
    // compared directly.
    EXPECT_NEAR(Real48ToDouble(real), 0.1, 1e-12);

    // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. 1e19 is beyond the 64-bit
    // limit of about 9.22e18.
    const struct {
        const char* Text;
        bool Ok;
        int64_t Value;
    } huge[] = {
        {"2.5", true, 2},
        {"3.5", true, 4},
        {"-2.5", true, -2},
        {"1e3", true, 1000},
        {"9.2e18", true, 9200000000000000000},
        {"1e19", false, 0},
        {"x", false, 0},
    };
    for (const auto& c : huge) {
        int64_t value = -1;
        EXPECT_EQ(Str2Huge(c.Text, value), c.Ok) << c.Text;
        EXPECT_EQ(value, c.Ok ? c.Value : -1) << c.Text;
    }
}

TEST(RT_Numbers, BooleanAndDotTexts) {
    bool b = false;
    EXPECT_TRUE(Str2Bool("tRuE", b));
    EXPECT_TRUE(b);
    EXPECT_TRUE(Str2Bool("FALSE", b));
    EXPECT_FALSE(b);
    b = true;
    EXPECT_FALSE(Str2Bool(" true", b));
    EXPECT_FALSE(Str2Bool("", b));
    // U+017F is a long s, which full Unicode folding would turn into a plain s. The failed calls
    // leave b true, as set above.
    EXPECT_FALSE(Str2Bool(QString::fromUtf8("FAL\u017FE"), b)) << "only ASCII letters fold";
    EXPECT_TRUE(b);

    double value = 7;
    EXPECT_TRUE(TryStrToFloatDot("2.5", value));
    EXPECT_EQ(value, 2.5);
    EXPECT_FALSE(TryStrToFloatDot("2,5", value));
    // Here a failure stores 0, whereas Str2Double keeps the old value. An empty text is a failure
    // too, though Str2Double reads it as 0.
    EXPECT_EQ(value, 0);
    EXPECT_FALSE(TryStrToFloatDot("", value));
}

TEST(RT_Numbers, EngineeringTexts) {
    // A suffix must follow the number directly, so "1.5 k" is just 1.5, and an unknown one is
    // ignored. Case does not matter: "1M" is a thousandth, and only "meg" means a million. In
    // "5e-k" the "e-" is skipped and k still applies.
    const struct {
        const char* Text;
        long double Expected;
    } parse[] = {
        {"1.5k", 1500}, {"10MEG", 1e7}, {"10meg", 1e7},   {"2m", 0.002},  {"4.7x", 4.7},
        {"1e3", 1000},  {"", 0},        {"3u", 3e-6},     {"47n", 47e-9}, {"1p", 1e-12},
        {"2f", 2e-15},  {"3G", 3e9},    {"1.2T", 1.2e12}, {"k", 0},       {"5Mega", 5e6},
        {"1M", 1e-3},   {"1.5 k", 1.5}, {"5e-k", 5000}, // a bare exponent mark belongs to the number
    };
    // The tolerance is relative, so for an expected 0 it is 0 and the result must match exactly.
    for (const auto& c : parse)
        EXPECT_NEAR(double(EngToExtended(c.Text)), double(c.Expected), std::fabs(double(c.Expected)) * 1e-12)
            << c.Text;

    // Texts have four significant digits with a space or minus sign in front. Rounding can move a
    // value to the next suffix: 999.4 stays as it is, but 999.6 becomes 1.000k. A million is
    // written as "meg", which EngToExtended reads back, unlike "M".
    const struct {
        long double Value;
        const char* Expected;
    } format[] = {
        {1500, " 1.500k"},       {0.000047, " 47.00u"},      {-2200000, "-2.200meg"},
        {0, " 0.000"},           {999.4, " 999.4"},          {999.6, " 1.000k"},
        {1, " 1.000"},           {0.0015, " 1.500m"},        {123456, " 123.5k"},
        {1e21, " 1E21"},         {-1.23456e22, "-1.235E22"}, {2.2e-12, " 2.200p"},
        {1e-30, " 0.000"},       {4.7e9, " 4.700g"},         {1e18, " 1.000e18"},
        {3.3e-16, " 330.0e-18"},
    };
    for (const auto& c : format)
        EXPECT_EQ(ExtendedToEng(c.Value).toStdString(), c.Expected) << double(c.Value);
}

TEST(RT_Numbers, TextFormsOfNumbers) {
    // Decimals are rounded to two places with halves away from zero: 1.125 is exact in binary and
    // gives 1.13, where rounding to even would give 1.12. Gate counts are cut instead, so 2500000
    // is "2M". Part letters count without a zero digit: 26 is Z, 27 = 26 + 1 is AA, 702 = 26 * 26
    // + 26 is ZZ, and numbers below 1 give an empty text.
    ExpectTexts({
        {"boolean", [] { return GetStringFromBoolean(true); }, "True"},
        {"integer", [] { return GetStringFromInteger(-12); }, "-12"},
        {"huge", [] { return GetStringFromHugeInt(-9000000000000000000); }, "-9000000000000000000"},
        {"double", [] { return GetStringFromDouble(3.14159); }, "3.14"},
        {"negative half", [] { return GetStringFromDouble(-0.5); }, "-0.50"},
        {"halves away from zero", [] { return GetStringFromDouble(1.125); }, "1.13"},
        {"no negative zero", [] { return GetStringFromDouble(-0.001); }, "0.00"},
        {"large", [] { return GetStringFromDouble(1e20); }, "100000000000000000000.00"},
        {"real", [] { return GetStringFromReal(2.5f); }, "2.50"},
        {"percent", [] { return GetStringFromPercent(0.126f); }, "13%"},
        {"percent whole", [] { return GetStringFromPercent(1.0f); }, "100%"},
        // Values without digits once walked past the end of their text.
        {"double nan", [] { return GetStringFromDouble(std::numeric_limits<double>::quiet_NaN()); }, "NAN"},
        {"double infinity", [] { return GetStringFromDouble(std::numeric_limits<double>::infinity()); },
         "INF"},
        {"double -infinity", [] { return GetStringFromDouble(-std::numeric_limits<double>::infinity()); },
         "-INF"},
        {"real nan", [] { return GetStringFromReal(-std::numeric_limits<float>::quiet_NaN()); }, "NAN"},
        {"real infinity", [] { return GetStringFromReal(std::numeric_limits<float>::infinity()); }, "INF"},
        {"percent nan", [] { return GetStringFromPercent(std::numeric_limits<float>::quiet_NaN()); }, "NAN%"},
        {"percent -infinity", [] { return GetStringFromPercent(-std::numeric_limits<float>::infinity()); },
         "-INF%"},
        {"gates 10000", [] { return ConvertGateCountToString(10000); }, "10K"},
        {"gates 9999", [] { return ConvertGateCountToString(9999); }, "9999"},
        {"gates 2.5M", [] { return ConvertGateCountToString(2500000); }, "2M"},
        {"part 1", [] { return ConvertPartIDToAlphaString(1); }, "A"},
        {"part 26", [] { return ConvertPartIDToAlphaString(26); }, "Z"},
        {"part 27", [] { return ConvertPartIDToAlphaString(27); }, "AA"},
        {"part 702", [] { return ConvertPartIDToAlphaString(702); }, "ZZ"},
        {"part 703", [] { return ConvertPartIDToAlphaString(703); }, "AAA"},
        {"part 0", [] { return ConvertPartIDToAlphaString(0); }, ""},
        {"part -4", [] { return ConvertPartIDToAlphaString(-4); }, ""},
    });
}

TEST(RT_Numbers, SizeTexts) {
    const struct {
        int32_t Size;
        const char* Expected;
    } cases[] = {
        {0, "0 Bytes"},          {999, "999 Bytes"},   {-999, "-999 Bytes"},    {1000, "0.98 KB"},
        {1536, "1.50 KB"},       {1048576, "1.00 MB"}, {1023999, "1000.00 KB"}, {1073741824, "1.00 GB"},
        {2147483647, "2.00 GB"}, {-1536, "-1.50 KB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ConvertDiskSizeToString(c.Size).toStdString(), c.Expected) << c.Size;
}

// Each character code is multiplied by its position from 1 and added up, so "ab" gives 97 + 196 =
// 293. The euro sign counts as 0x80, its Windows-1252 code, and not as 0x20AC.
TEST(RT_Numbers, HashIdUsesWindows1252Codes) {
    EXPECT_EQ(GetHashID_ForString("ab"), 1 * 97 + 2 * 98);
    EXPECT_EQ(GetHashID_ForString(""), 0);
    EXPECT_EQ(GetHashID_ForString(QString::fromUtf8("a\u20AC")), 97 + 2 * 0x80);
    EXPECT_EQ(GetHashID_ForString(QString::fromUtf8("\u00E9")), 0xE9);
    // Wraps in 32 bits instead of overflowing.
    const QString longText(100000, QChar(0xFF));
    // The sum is about 1.275e12, far above 32 bits. It is built in an unsigned type, where
    // wrapping is defined, and turned into a signed number only for the comparison.
    uint32_t expected = 0;
    for (uint32_t i = 1; i <= 100000; ++i)
        expected += i * 0xFFu;
    EXPECT_EQ(GetHashID_ForString(longText), int32_t(expected));
}

TEST(RT_Numbers, IntegerHelpers) {
    EXPECT_EQ(IntMax(-3, 2), 2);
    EXPECT_EQ(IntMin(-3, 2), -3);
    int32_t a = 1, b = 2;
    IntSwap(a, b);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(LimitInt(5, 0, 3), 3);
    EXPECT_EQ(LimitInt(-5, 0, 3), 0);
    EXPECT_EQ(LimitInt(2, 0, 3), 2);
    // The limits are crossed, and 5 is above the maximum 3 as well as below the minimum 10.
    // Testing the minimum first would give 10.
    EXPECT_EQ(LimitInt(5, 10, 3), 3) << "the maximum is tested first";
}

} // namespace
