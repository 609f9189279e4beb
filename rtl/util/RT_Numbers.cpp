/*
 * Converts between numbers and text in both directions: binary, octal, hexadecimal and decimal
 * integers, floating-point values, addresses, engineering notation and a 48-bit real format.
 * Signed integer text goes through StrToRange and ParseIntegerText, plain digit strings mostly
 * through PushDigit, and both refuse a digit before it could overflow. Floating-point text is
 * checked by ScanFloatText and then converted by ConvertNumber. The other way, ExactDigits yields
 * decimal digits, RoundDigits rounds them and FormatFixed lays them out, so rounding is decided on
 * decimal digits and not on binary fractions. No state is kept between calls.
 */
#include "rtl/util/RT_Numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "platform/CodePage.h"
#include "platform/Exception.h"

namespace {

const char cHexDigits[] = "0123456789ABCDEF";

// Digits of value, most significant first, bitsPerDigit bits each (1, 3 or 4).
QString FixedDigits(uint64_t value, int count, int bitsPerDigit) {
    // The count is fixed: short values are filled with zeros and higher digits are cut off, so
    // 0x1AB in two hex digits gives "AB".
    QString result(count, QLatin1Char('0'));
    const uint64_t mask = (uint64_t(1) << bitsPerDigit) - 1;
    for (int i = count - 1; i >= 0; --i) {
        result[i] = QLatin1Char(cHexDigits[value & mask]);
        value = bitsPerDigit < 64 ? value >> bitsPerDigit : 0;
    }
    return result;
}

inline int HexDigitValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') return u - u'0';
    if (u >= u'A' && u <= u'F') return u - u'A' + 10;
    if (u >= u'a' && u <= u'f') return u - u'a' + 10;
    return -1;
}

inline bool IsDigit(QChar c) {
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}
inline char16_t UpperAscii(char16_t c) {
    return (c >= u'a' && c <= u'z') ? char16_t(c - (u'a' - u'A')) : c;
}

// Adds one digit to value in base (2 or 16) unless the result needs more than bits bits.
inline bool PushDigit(uint64_t& value, int digit, int bitsPerDigit, int bits) {
    // Looks before shifting whether the top digit of the allowed width is still free. For 32 bits
    // and hex digits, 0x0FFFFFFF >> 28 is 0 and takes another digit; 0x10000000 >> 28 is 1 and is
    // refused.
    if (bits < 64 ? (value >> (bits - bitsPerDigit)) != 0 : (value >> (64 - bitsPerDigit)) != 0) return false;
    value = (value << bitsPerDigit) | uint64_t(digit);
    return true;
}

enum class HexResult { Ok, BadDigit, TooLong };

// All of digits must be hex digits whose value fits in bits bits (leading zeros are fine).
HexResult ParseHexDigits(QStringView digits, int bits, uint64_t& value) {
    value = 0;
    // Empty digits pass with the value 0, so a lone "0x" or an empty text reads as 0 in the
    // callers and not as an error.
    for (const QChar c : digits) {
        const int d = HexDigitValue(c);
        if (d < 0) return HexResult::BadDigit;
        if (!PushDigit(value, d, 4, bits)) return HexResult::TooLong;
    }
    return HexResult::Ok;
}

QStringView WithoutHexPrefix(QStringView s, bool upperXToo) {
    if (s.size() >= 2 && s[0] == QLatin1Char('0') &&
        (s[1] == QLatin1Char('x') || (upperXToo && s[1] == QLatin1Char('X'))))
        return s.mid(2);
    return s;
}

// Binary digits with blanks and "-" skipped; false for any other character or more
// than 32 significant bits.
bool ParseBinary(QStringView s, uint32_t& value) {
    // One leading "B" is a prefix and must be the very first character, before any blank.
    if (!s.isEmpty() && (s[0] == QLatin1Char('B') || s[0] == QLatin1Char('b'))) s = s.mid(1);
    uint64_t v = 0;
    for (const QChar c : s) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('-')) continue;
        if (c != QLatin1Char('0') && c != QLatin1Char('1')) return false;
        if (!PushDigit(v, c == QLatin1Char('1') ? 1 : 0, 1, 32)) return false;
    }
    // Written on success only; BinToInt clears its result itself on failure.
    value = uint32_t(v);
    return true;
}

// Integer text. Returns 0 on success, else the 1-based position of the offending
// character; the value must lie in [minValue, maxValue].
int ParseIntegerText(QStringView s, int64_t minValue, uint64_t maxValue, int64_t& value) {
    qsizetype pos = 0;
    const qsizetype end = s.size();
    // Only leading blanks are skipped. A trailing one is an offending character: "12 " answers 3.
    while (pos < end && s[pos] == QLatin1Char(' '))
        ++pos;
    bool negative = false;
    if (pos < end && (s[pos] == QLatin1Char('-') || s[pos] == QLatin1Char('+'))) {
        negative = s[pos] == QLatin1Char('-');
        ++pos;
    }
    int base = 10;
    // The base mark follows the sign, so "-$10" is -16. "$", "x" and "0x" all mean hexadecimal.
    if (pos < end &&
        (s[pos] == QLatin1Char('$') || s[pos] == QLatin1Char('x') || s[pos] == QLatin1Char('X'))) {
        base = 16;
        ++pos;
    } else if (pos + 1 < end && s[pos] == QLatin1Char('0') &&
               (s[pos + 1] == QLatin1Char('x') || s[pos + 1] == QLatin1Char('X'))) {
        base = 16;
        pos += 2;
    }
    // The largest allowed magnitude. The negation is done unsigned because the magnitude of the
    // smallest int64_t does not fit in an int64_t.
    const uint64_t limit = negative ? uint64_t(0) - uint64_t(minValue) : maxValue;
    // No digits at all: the position answered is one past the end.
    if (pos >= end) return int(pos + 1);
    uint64_t magnitude = 0;
    for (; pos < end; ++pos) {
        const int d = base == 16 ? HexDigitValue(s[pos]) : (IsDigit(s[pos]) ? s[pos].unicode() - u'0' : -1);
        if (d < 0) return int(pos + 1);
        // The limit test turned round so that it cannot overflow. With limit 255 and magnitude 25,
        // a 5 passes as (255 - 5) / 10 = 25, while a 6 gives 24 and is refused. The second test
        // catches a digit above the limit itself, where the subtraction wraps.
        if (magnitude > (limit - uint64_t(d)) / uint64_t(base) || uint64_t(d) > limit) return int(pos + 1);
        magnitude = magnitude * uint64_t(base) + uint64_t(d);
    }
    // Negated unsigned, so that a magnitude of 2^63 becomes the smallest int64_t without signed
    // overflow.
    value = negative ? int64_t(uint64_t(0) - magnitude) : int64_t(magnitude);
    return 0;
}

// Integer text into a range; empty text is valid and gives 0. errorPos gets the position.
bool StrToRange(const QString& s, int64_t minValue, uint64_t maxValue, int64_t& value,
                int* errorPos = nullptr) {
    // Only a truly empty text counts as 0, and errorPos is then left as it was; a text of blanks
    // fails for want of digits.
    if (s.isEmpty()) {
        value = 0;
        return true;
    }
    int64_t v = 0;
    const int err = ParseIntegerText(s, minValue, maxValue, v);
    if (errorPos) *errorPos = err;
    if (err != 0) return false;
    value = v;
    return true;
}

// The parts of a floating-point text, checked against the grammar.
struct FloatText {
    int ErrorPos = 0;         // 0 when the whole text is a number
    std::string Number;       // the longest leading complete number, normalised for from_chars
    bool HasNumber = false;   // a complete number was seen at all
    int64_t Magnitude = 0;    // decimal position of the leading significant digit
    bool ZeroMantissa = true; // all mantissa digits are 0
};

// Number and ErrorPos can both be set: "4.7k" gives the number 4.7 and position 4, from which
// EngToExtended finds the scale letter. ParseFloat accepts a text only when ErrorPos is 0.
FloatText ScanFloatText(QStringView s) {
    FloatText result;
    qsizetype pos = 0;
    const qsizetype end = s.size();
    while (pos < end && s[pos] == QLatin1Char(' '))
        ++pos;
    bool negative = false;
    if (pos < end && (s[pos] == QLatin1Char('-') || s[pos] == QLatin1Char('+')))
        negative = s[pos++] == QLatin1Char('-');

    std::string intDigits, fracDigits, expDigits;
    while (pos < end && IsDigit(s[pos]))
        intDigits += char(s[pos++].unicode());
    if (pos < end && s[pos] == QLatin1Char('.')) {
        ++pos;
        while (pos < end && IsDigit(s[pos]))
            fracDigits += char(s[pos++].unicode());
    }
    const auto fail = [&](qsizetype at) {
        result.ErrorPos = int(at + 1);
        return result;
    };
    // One side of the point may be empty, so ".5" and "5." are numbers and "." is not. HasNumber
    // is still false when this fails.
    if (intDigits.empty() && fracDigits.empty()) return fail(pos);

    const auto setNumber = [&](int64_t exponent) {
        result.HasNumber = true;
        // from_chars takes no leading "+", so the sign is written only when negative, and an empty
        // side is filled with "0": "+.5e3" becomes "0.5e3".
        result.Number = std::string(negative ? "-" : "") + (intDigits.empty() ? "0" : intDigits) + "." +
                        (fracDigits.empty() ? "0" : fracDigits) + "e" + std::to_string(exponent);
        // Decimal position of the leading significant digit, to tell underflow from overflow.
        const size_t firstInt = intDigits.find_first_not_of('0');
        const size_t firstFrac = fracDigits.find_first_not_of('0');
        result.ZeroMantissa = firstInt == std::string::npos && firstFrac == std::string::npos;
        // Digits before the point from the first non-zero one, else minus the zeros that follow
        // the point, plus the exponent: "120" gives 3, "0.005" gives -2 and "120e5" gives 8.
        result.Magnitude =
            (firstInt != std::string::npos ? int64_t(intDigits.size() - firstInt)
                                           : -int64_t(firstFrac == std::string::npos ? 0 : firstFrac)) +
            exponent;
    };
    // Recorded before the exponent is read, so that a broken exponent still leaves the number in
    // front of it: "2e" fails at position 3 but keeps 2.
    setNumber(0);

    if (pos < end && (s[pos] == QLatin1Char('E') || s[pos] == QLatin1Char('e'))) {
        ++pos;
        bool expNegative = false;
        if (pos < end && (s[pos] == QLatin1Char('-') || s[pos] == QLatin1Char('+')))
            expNegative = s[pos++] == QLatin1Char('-');
        int64_t exponent = 0;
        bool anyDigit = false;
        while (pos < end && IsDigit(s[pos])) {
            // Far beyond any range; clamped so that a long run of digits cannot overflow.
            exponent = std::min<int64_t>(exponent * 10 + (s[pos++].unicode() - u'0'), 100000000);
            anyDigit = true;
        }
        if (!anyDigit) return fail(pos);
        setNumber(expNegative ? -exponent : exponent);
    }
    if (pos < end) return fail(pos);
    return result;
}

// Converts a scanned number. Underflow gives 0; overflow is a failure.
template <class T> bool ConvertNumber(const FloatText& text, T& value) {
    if (!text.HasNumber) return false;
    // Zero is settled first because its Magnitude is just the exponent, and "0e999" would
    // otherwise look like an overflow. The sign is kept, giving -0 for "-0".
    if (text.ZeroMantissa) {
        value = text.Number[0] == '-' ? -T(0) : T(0);
        return true;
    }
    T v{};
    const auto r = std::from_chars(text.Number.data(), text.Number.data() + text.Number.size(), v);
    if (r.ec == std::errc::result_out_of_range) {
        // from_chars reports both ends of the range with the same error. "1e400" has magnitude 401
        // and fails; "1e-400" has -399 and becomes 0.
        if (text.Magnitude > 0) return false;
        v = T(0);
    } else if (r.ec != std::errc() || !std::isfinite(v)) {
        return false;
    }
    value = v;
    return true;
}

template <class T> bool ParseFloat(const QString& s, T& value) {
    const FloatText text = ScanFloatText(s);
    return text.ErrorPos == 0 && ConvertNumber(text, value);
}

// The exact decimal digits of |v|: v = 0.Digits * 10^Exponent, no leading or trailing
// zeros (empty Digits for zero).
struct DecimalDigits {
    std::string Digits;
    int Exponent = 0;
};

// Prints in scientific form and takes out the point: 125 prints as 1.25e+02, giving Digits "125"
// and Exponent 3, one more than printed because the point stands before the first digit. The
// digits are exact only when precision covers the whole expansion of v; otherwise to_chars has
// already rounded the last one.
template <class T> DecimalDigits ExactDigits(T v, int precision) {
    DecimalDigits d;
    v = std::fabs(v);
    if (v == T(0)) return d;
    std::string buf(size_t(precision) + 32, '\0');
    const auto r =
        std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::scientific, precision);
    const std::string text(buf.data(), r.ptr);
    const size_t e = text.find('e');
    // "nan" and "inf" have no exponent: no digits to give (callers write those values apart).
    if (r.ec != std::errc() || e == std::string::npos) return d;
    for (size_t i = 0; i < e; ++i)
        if (text[i] != '.') d.Digits += text[i];
    d.Exponent = std::stoi(text.substr(e + 1)) + 1;
    while (!d.Digits.empty() && d.Digits.back() == '0')
        d.Digits.pop_back();
    return d;
}

// Rounds halves away from zero, keeping at most keep significant digits.
void RoundDigits(DecimalDigits& d, int keep) {
    // A negative keep means that the value begins below the digit that would decide the rounding,
    // so it becomes zero. With keep 0 the first digit still decides: 0.75 without decimals becomes
    // 1.
    if (keep < 0 || int(d.Digits.size()) <= keep) {
        if (keep < 0) d = DecimalDigits();
        return;
    }
    // One digit is enough to decide because the digits were not rounded before. The double nearest
    // 2.675 is 2.67499..., so two decimals give 2.67.
    const bool up = d.Digits[size_t(keep)] >= '5';
    d.Digits.resize(size_t(keep));
    if (up) {
        // Carries through nines. 9.996 kept to three digits turns "999" into "000", puts a "1" in
        // front and raises the exponent, which gives 10.00.
        int i = keep - 1;
        for (; i >= 0 && d.Digits[size_t(i)] == '9'; --i)
            d.Digits[size_t(i)] = '0';
        if (i >= 0) {
            ++d.Digits[size_t(i)];
        } else {
            d.Digits.insert(d.Digits.begin(), '1');
            ++d.Exponent;
        }
    }
    // Keeps the rule that no zeros trail, so empty Digits mean zero after rounding as well.
    while (!d.Digits.empty() && d.Digits.back() == '0')
        d.Digits.pop_back();
}

// Fixed notation with the given decimals, after rounding to at most significant digits.
QString FormatFixed(DecimalDigits d, bool negative, int decimals,
                    int significant = std::numeric_limits<int>::max()) {
    // Exponent + decimals is the number of digits down to the last decimal place: 123.456 with 2
    // decimals keeps 3 + 2 = 5 digits, "12346". It is added in 64 bits and then limited by
    // significant.
    RoundDigits(d, int(std::min<int64_t>(significant, int64_t(d.Exponent) + decimals)));
    const auto digitAt = [&](int64_t placeFromPoint) { // 0 = first digit before the point
        // Places outside the stored digits read as "0", which fills in both the zeros after the
        // point and those at the end. For 0.05 (Digits "5", Exponent -1) place -1 gives index -1,
        // thus "0", and place -2 gives index 0, thus "5".
        const int64_t index = d.Exponent - 1 - placeFromPoint;
        return index >= 0 && index < int64_t(d.Digits.size()) ? d.Digits[size_t(index)] : '0';
    };
    QString result;
    // Tested after rounding, so -0.001 with two decimals is "0.00" without a sign.
    if (negative && !d.Digits.empty()) result += QLatin1Char('-');
    for (int64_t place = std::max(d.Exponent, 1) - 1; place >= 0; --place)
        result += QLatin1Char(digitAt(place));
    if (decimals > 0) {
        result += QLatin1Char('.');
        for (int64_t place = -1; place >= -decimals; --place)
            result += QLatin1Char(digitAt(place));
    }
    return result;
}

// Values without digits are written as the class library writes them: "NAN", "INF", "-INF".
QString FormatFixed(double v, int decimals) {
    // Both cases must be caught here, as ExactDigits gives no digits for them and they would be
    // written as zero.
    if (std::isnan(v)) return QStringLiteral("NAN");
    if (std::isinf(v)) return v < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    // The exact expansion of a double has at most 767 significant digits, so 800 lose nothing.
    return FormatFixed(ExactDigits(v, 800), std::signbit(v), decimals);
}

// General format with 4 significant digits in scientific notation: "1E21", "1.235E22".
QString FormatGeneralScientific(long double v) {
    DecimalDigits d = ExactDigits(v, 5100);
    RoundDigits(d, 4);
    if (d.Digits.empty()) return QStringLiteral("0");
    QString result(QLatin1Char(d.Digits[0]));
    if (d.Digits.size() > 1) result += QLatin1Char('.') + QString::fromLatin1(d.Digits.substr(1));
    // Digits are read as a fraction, so the exponent shown is one less: 12345 * 10^18 has Exponent
    // 23 and is written "1.235E22".
    return result + QLatin1Char('E') + QString::number(d.Exponent - 1);
}

} // namespace

// Byte 0 holds the exponent biased by 129, bytes 1 to 5 the 39-bit fraction with the lowest byte
// first, and the top bit of byte 5 the sign. An exponent byte of 0 means zero whatever the other
// bytes hold.
double Real48ToDouble(const TReal48& Value) {
    const auto& b = Value.Bytes;
    if (b[0] == 0) return 0.0;
    uint64_t fraction = uint64_t(b[5] & 0x7F);
    for (int i = 4; i >= 1; --i)
        fraction = (fraction << 8) | b[size_t(i)];
    // The leading 1 is not stored and is added here. Exponent byte 129 with an empty fraction
    // gives 1.0 * 2^0 = 1.
    const double magnitude = std::ldexp(1.0 + std::ldexp(double(fraction), -39), int(b[0]) - 129);
    return (b[5] & 0x80) ? -magnitude : magnitude;
}

bool DoubleToReal48(double Value, TReal48& Result) {
    // Infinities and NaN have no form in this format. Here, as on overflow, Result stays
    // untouched.
    if (!std::isfinite(Value)) return false;
    TReal48 r;
    if (Value != 0.0) {
        int exp = 0;
        const double m = std::frexp(std::fabs(Value), &exp); // m in [0.5, 1)
        // 1.f with 39 fraction bits, rounded to nearest.
        uint64_t mantissa = uint64_t(std::llround(std::ldexp(m, 40)));
        // frexp gives a fraction from 0.5 up, while the format counts from 1.f, hence exp - 1. For
        // 1.0, exp is 1 and the biased exponent 129, which Real48ToDouble reads back as 1.
        int biased = exp - 1 + 129;
        if (mantissa >> 40) { // rounding carried into a new bit
            mantissa >>= 1;
            ++biased;
        }
        if (biased > 255) return false;
        // A magnitude too small for the format is no failure: r stays as constructed, just as for
        // zero.
        if (biased >= 1) {
            r.Bytes[0] = uint8_t(biased);
            // Drops the leading 1, which the format only implies.
            const uint64_t fraction = mantissa & ((uint64_t(1) << 39) - 1);
            for (int i = 1; i <= 5; ++i)
                r.Bytes[size_t(i)] = uint8_t(fraction >> (8 * (i - 1)));
            if (Value < 0) r.Bytes[5] |= 0x80;
        }
    }
    Result = r;
    return true;
}

QString HexB(uint8_t B) {
    return FixedDigits(B, 2, 4);
}
QString HexW(uint16_t W) {
    return FixedDigits(W, 4, 4);
}
QString HexL(int32_t L) {
    return HexW(uint16_t(uint32_t(L) >> 16)) + HexW(uint16_t(L));
}
QString IntegerToHex(int32_t L) {
    return HexL(L);
}

// Writes groups of 16 bits, the lowest first: 0x12345678 becomes "5678:1234". The first two groups
// are always written, higher ones only while bits remain.
QString HexPtr(const void* P) {
    uint64_t value = uint64_t(reinterpret_cast<uintptr_t>(P));
    QString result = HexW(uint16_t(value)) + QLatin1Char(':') + HexW(uint16_t(value >> 16));
    for (value >>= 32; value != 0; value >>= 16)
        result += QLatin1Char(':') + HexW(uint16_t(value));
    return result;
}

QString BinaryNibble(uint8_t B) {
    return FixedDigits(B & 0x0F, 4, 1);
}
QString BinaryB(uint8_t B) {
    return FixedDigits(B, 8, 1);
}
QString BinaryW(uint16_t W) {
    return FixedDigits(W, 16, 1);
}
QString BinaryL(int32_t L) {
    return FixedDigits(uint32_t(L), 32, 1);
}
QString IntToBin(uint32_t Value) {
    return FixedDigits(Value, 32, 1);
}
QString OctalB(uint8_t B) {
    return FixedDigits(B, 3, 3);
}
QString OctalW(uint16_t W) {
    return FixedDigits(W, 6, 3);
}
QString OctalL(int32_t L) {
    // Twelve octal digits cover 36 bits, so the value goes through uint32_t to keep the sign out
    // of the top digit: -1 gives "037777777777".
    return FixedDigits(uint32_t(L), 12, 3);
}

QString GetHexStringFromByte(uint8_t B) {
    return HexB(B);
}
QString GetHexStringFromWord(int32_t W) {
    // Only the low 16 bits are written: 0x12345 gives "2345".
    return HexW(uint16_t(W));
}
QString GetHexStringFromInteger(int32_t L) {
    return HexL(L);
}
QString GetHexStringFromCardinal(uint32_t L) {
    return HexL(int32_t(L));
}
QString GetBinaryStringFromByte(uint8_t B) {
    return BinaryB(B);
}
QString GetBinaryStringFromWord(int32_t W) {
    return BinaryW(uint16_t(W));
}
QString GetBinaryStringFromInteger(int32_t L) {
    return BinaryL(L);
}
QString GetOctalStringFromByte(uint8_t B) {
    return OctalB(B);
}
QString GetOctalStringFromWord(int32_t W) {
    return OctalW(uint16_t(W));
}
QString GetOctalStringFromInteger(int32_t L) {
    return OctalL(L);
}

QString GetHexStringForBitWidth(uint32_t N, int32_t BitWidth) {
    QString result = HexL(int32_t(N));
    // Rounded up to whole hex digits, so 10 bits want 3 of them and 5 is written "005". Only zeros
    // are dropped: 0x1AB for 8 bits stays "1AB".
    const int64_t wanted = (int64_t(BitWidth) + 3) / 4;
    qsizetype drop = 0;
    while (result.size() - drop > wanted && result[drop] == QLatin1Char('0'))
        ++drop;
    return result.mid(drop);
}

QString IntToBinaryStr(uint32_t Reg, int32_t Width) {
    // A width outside 1 to 32 shows all 32 bits; a smaller one cuts off the high bits.
    if (Width <= 0 || Width > 32) return IntToBin(Reg);
    return FixedDigits(Reg, Width, 1);
}

QString IntToBinaryDisplayStr(uint32_t Reg, int32_t Width) {
    const int width = std::clamp(Width, 0, 32);
    const QString bits = FixedDigits(Reg, width, 1);
    QString result;
    for (int i = 0; i < width; ++i) {
        // Groups of four are counted from the right, so the first one may be short: 0x2A5 in 10
        // bits gives "10-1010-0101".
        if (i > 0 && (width - i) % 4 == 0) result += QLatin1Char('-');
        result += bits[i];
    }
    return result;
}

QString Int64ToBinaryStr(int64_t Value, int32_t N) {
    QString result;
    // Places from bit 64 upwards are written as "0", also for negative values. They must not reach
    // the shift, which is undefined for 64 or more.
    for (int32_t bit = N - 1; bit >= 0; --bit)
        result += QLatin1Char(bit < 64 && ((uint64_t(Value) >> bit) & 1) ? '1' : '0');
    return result;
}

QString HexStringToBinaryString(const QString& HexString, int32_t RequiredLength) {
    QString result;
    // A character that is no hex digit counts as 0 and still yields four places.
    for (const QChar c : WithoutHexPrefix(HexString, true))
        result += FixedDigits(uint64_t(std::max(HexDigitValue(c), 0)), 4, 1);
    // Fills up with zeros or drops leading ones, but never cuts a set bit: "0F" gives "001111" for
    // length 6 and "1111" for length 3. A length of 0 or less leaves whole groups of four.
    if (RequiredLength > 0) {
        if (result.size() < RequiredLength)
            return QString(RequiredLength - result.size(), QLatin1Char('0')) + result;
        qsizetype drop = 0;
        while (result.size() - drop > RequiredLength && result[drop] == QLatin1Char('0'))
            ++drop;
        result.remove(0, drop);
    }
    return result;
}

QString BinaryStringToHexString(const QString& BinaryString) {
    QString result;
    // Works from the right end, so the leftmost group may be short: "10110" splits into "1" and
    // "0110" and gives "16". Any character other than "1" counts as 0.
    for (qsizetype end = BinaryString.size(); end > 0; end -= 4) {
        const qsizetype start = std::max<qsizetype>(end - 4, 0);
        int digit = 0;
        for (qsizetype i = start; i < end; ++i)
            digit = digit * 2 + (BinaryString[i] == QLatin1Char('1') ? 1 : 0);
        result.prepend(QLatin1Char(cHexDigits[digit]));
    }
    return result;
}

// Reads up to the first character that is no hex digit, so "1Fh" gives 31 and a text without
// leading digits gives 0. Values from 80000000 up come back negative; more than 32 bits raise
// EConvertError.
int32_t HexToInteger(const QString& S) {
    uint64_t value = 0;
    for (const QChar c : S) {
        const int d = HexDigitValue(c);
        if (d < 0) break;
        if (!PushDigit(value, d, 4, 32))
            throw EConvertError(QStringLiteral("Hexadecimal number too large for 32 bits: \"%1\"").arg(S));
    }
    return int32_t(uint32_t(value));
}

bool HexToInt(const QString& S, uint32_t& Value) {
    // Only the lower-case "0x" is taken here, and before the trimming, so blanks may follow the
    // prefix but not stand before it.
    QStringView s = WithoutHexPrefix(S, false);
    if (s.startsWith(QLatin1Char('$'))) s = s.mid(1);
    while (!s.isEmpty() && s.front().unicode() <= 32)
        s = s.mid(1);
    while (!s.isEmpty() && s.back().unicode() <= 32)
        s.chop(1);
    uint64_t v = 0;
    const bool ok = ParseHexDigits(s, 32, v) == HexResult::Ok;
    Value = ok ? uint32_t(v) : 0;
    return ok;
}

uint32_t HexToIntDef(const QString& S, uint32_t DefaultValue) {
    uint64_t v = 0;
    // The default is for bad or too long digits only; an empty text gives 0.
    return ParseHexDigits(WithoutHexPrefix(S, true), 32, v) == HexResult::Ok ? uint32_t(v) : DefaultValue;
}

int64_t HexToInt64(const QString& S, int64_t DefaultValue) {
    uint64_t v = 0;
    // All 64 bits may be used, so sixteen "F" give -1.
    return ParseHexDigits(WithoutHexPrefix(S, true), 64, v) == HexResult::Ok ? int64_t(v) : DefaultValue;
}

bool BinToInt(const QString& S, uint32_t& Value) {
    const bool ok = ParseBinary(S, Value);
    if (!ok) Value = 0;
    return ok;
}

uint32_t BinToIntDef(const QString& S, uint32_t DefaultValue) {
    uint32_t value = 0;
    return ParseBinary(S, value) ? value : DefaultValue;
}

bool Str2Int(const QString& S, int32_t& I) {
    int64_t v = 0;
    if (!StrToRange(S, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), v))
        return false;
    I = int32_t(v);
    return true;
}

bool Str2Long(const QString& S, int32_t& I) {
    return Str2Int(S, I);
}

bool Str2Word(const QString& S, int32_t& I) {
    int64_t v = 0;
    int errorPos = 0;
    if (!StrToRange(S, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), v,
                    &errorPos)) {
        I = errorPos;
        return false;
    }
    I = int32_t(v);
    return true;
}

bool Str2Cardinal(const QString& S, uint32_t& I) {
    int64_t v = 0;
    // Negative numbers are let in and wrap: "-1" gives 4294967295.
    if (!StrToRange(S, std::numeric_limits<int32_t>::min(), std::numeric_limits<uint32_t>::max(), v))
        return false;
    I = uint32_t(v);
    return true;
}

bool Str2Int64(const QString& S, int64_t& I) {
    return StrToRange(S, std::numeric_limits<int64_t>::min(), uint64_t(std::numeric_limits<int64_t>::max()),
                      I);
}

bool Str2Byte(const QString& S, uint8_t& I) {
    int64_t v = 0;
    // Takes signed and unsigned byte values alike, so "-1" and "255" both give 255.
    if (!StrToRange(S, -128, 255, v)) return false;
    I = uint8_t(v);
    return true;
}

// Takes floating-point notation for a whole number: "1.5e3" gives 1500, and "2.5" gives 2 as ties
// go to even.
bool Str2Huge(const QString& S, int64_t& I) {
    if (S.isEmpty()) {
        I = 0;
        return true;
    }
    long double v = 0;
    if (!ParseFloat(S, v)) return false;
    v = std::nearbyint(v); // the default rounding mode: to nearest, ties to even
    // 2^63 is exact in long double; the range is [-2^63, 2^63).
    if (v < -0x1p63L || v >= 0x1p63L) return false;
    I = int64_t(v);
    return true;
}

bool Str2Double(const QString& S, double& r) {
    if (S.isEmpty()) {
        r = 0;
        return true;
    }
    return ParseFloat(S, r);
}

bool Str2Single(const QString& S, float& r) {
    double v = 0;
    if (!Str2Double(S, v)) return false;
    // Judged after narrowing: a text just above the largest single, as it is printed,
    // rounds to that value and is in range.
    const float narrowed = float(v);
    if (std::isinf(narrowed)) return false;
    r = narrowed;
    return true;
}

bool Str2Real(const QString& S, TReal48& r) {
    double v = 0;
    // Both steps work on locals, so r changes only when the text is a number and also fits the
    // 48-bit format.
    TReal48 converted;
    if (!Str2Double(S, v) || !DoubleToReal48(v, converted)) return false;
    r = converted;
    return true;
}

bool Str2Bool(const QString& S, bool& B) {
    const auto is = [&](QLatin1String word) {
        if (S.size() != word.size()) return false;
        for (qsizetype i = 0; i < S.size(); ++i)
            if (UpperAscii(S[i].unicode()) != char16_t(word[i].unicode())) return false;
        return true;
    };
    if (is(QLatin1String("TRUE"))) {
        B = true;
        return true;
    }
    if (is(QLatin1String("FALSE"))) {
        B = false;
        return true;
    }
    return false;
}

// Unlike Str2Double, an empty text is a failure here, and Value is set to 0 on each failure.
bool TryStrToFloatDot(const QString& S, double& Value) {
    if (ParseFloat(S, Value)) return true;
    Value = 0;
    return false;
}

bool String2Unit(const QString& S, int32_t& N) {
    const qsizetype blank = S.indexOf(QLatin1Char(' '));
    const QString number = blank < 0 ? S : S.left(blank);
    // Needed because Str2Int takes an empty text for 0. A leading blank ends here too, while "100
    // mil" gives 100.
    if (number.isEmpty()) return false;
    return Str2Int(number, N);
}

bool TryStrToAddress(const QString& Text, int64_t& Value) {
    // Cleared first, so that StrToAddress can ignore the result and still answer 0 for a bad text.
    Value = 0;
    QString t = Text;
    t.remove(QLatin1Char('_'));
    int64_t factor = 1;
    // "k" and "m" are no hex digits, so the suffix is clear after a hexadecimal number too:
    // "0x10k" is 16 * 1024 = 16384.
    if (t.endsWith(QLatin1Char('k'), Qt::CaseInsensitive))
        factor = 1024;
    else if (t.endsWith(QLatin1Char('m'), Qt::CaseInsensitive))
        factor = 1048576;
    if (factor != 1) t.chop(1);
    if (t.isEmpty()) return false;
    bool ok = false;
    int64_t v = 0;
    if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        const QStringView digits = QStringView(t).mid(2);
        // Only hex digits: toLongLong would also take a sign or blanks.
        for (QChar c : digits)
            if (!QLatin1String("0123456789abcdefABCDEF").contains(c)) return false;
        v = digits.toLongLong(&ok, 16);
    } else {
        for (QChar c : t)
            if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
        v = t.toLongLong(&ok, 10);
    }
    // ok is false for a number beyond 63 bits or for "0x" without digits. Dividing the maximum by
    // the factor tests the product before it is formed.
    if (!ok || v > std::numeric_limits<int64_t>::max() / factor) return false;
    Value = v * factor;
    return true;
}

int64_t StrToAddress(const QString& Text) {
    int64_t v = 0;
    TryStrToAddress(Text, v);
    return v;
}

long double EngToExtended(const QString& EngString) {
    if (EngString.isEmpty()) return 0;
    const FloatText text = ScanFloatText(EngString);
    long double value = 0;
    if (!ConvertNumber(text, value)) value = 0;
    // Either the whole text was a number, or it ended where more was expected, so there is no
    // scale letter to read.
    if (text.ErrorPos == 0 || text.ErrorPos > EngString.size()) return value;

    // The first character behind the number decides alone and what follows is ignored, so "10uF"
    // gives 1e-5. A blank there selects no scale.
    const qsizetype p = text.ErrorPos - 1;
    switch (UpperAscii(EngString[p].unicode())) {
    case u'F':
        return value * 1e-15L;
    case u'P':
        return value * 1e-12L;
    case u'N':
        return value * 1e-9L;
    case u'U':
        return value * 1e-6L;
    case u'K':
        return value * 1e3L;
    case u'G':
        return value * 1e9L;
    case u'T':
        return value * 1e12L;
    case u'M': {
        QString upper = EngString;
        for (QChar& c : upper)
            c = QChar(UpperAscii(c.unicode()));
        // "M" is milli unless "MEG" begins at this very place: "2m" gives 0.002 and "2meg" gives
        // 2000000. The folding keeps the length, so p fits both texts.
        return upper.indexOf(QLatin1String("MEG")) == p ? value * 1e6L : value * 1e-3L;
    }
    default:
        return value;
    }
}

QString GetStringFromBoolean(bool B) {
    return B ? QStringLiteral("True") : QStringLiteral("False");
}
QString GetStringFromInteger(int32_t N) {
    return QString::number(N);
}
QString GetStringFromHugeInt(int64_t N) {
    return QString::number(N);
}
QString GetStringFromDouble(double N) {
    return FormatFixed(N, 2);
}
QString GetStringFromReal(float N) {
    return FormatFixed(double(N), 2);
}
QString GetStringFromPercent(float N) {
    // Takes a fraction: 0.256 becomes 25.6 and is written "26%".
    return FormatFixed(double(N) * 100.0, 0) + QLatin1Char('%');
}

QString ConvertDiskSizeToString(int32_t Size) {
    float size = float(Size);
    // Units change at 1000 although they divide by 1024, so 1000 bytes are already "0.98 KB".
    if (std::fabs(size) < 1000.0f) return QString::number(Size) + QStringLiteral(" Bytes");
    static const char* const units[] = {" KB", " MB", " GB"};
    for (int i = 0; i < 2; ++i) {
        size /= 1024.0f;
        if (std::fabs(size) < 1000.0f) return GetStringFromReal(size) + QLatin1String(units[i]);
    }
    // The loop has divided twice by now; this is the third division, for the last unit.
    return GetStringFromReal(size / 1024.0f) + QLatin1String(units[2]);
}

QString ConvertGateCountToString(int32_t Gates) {
    // Whole units only, cut off and not rounded: 1999999 gives "1M", 10000 gives "10K" and 9999
    // stays as it is.
    if (Gates > 999999) return QString::number(Gates / 1000000) + QLatin1Char('M');
    if (Gates > 9999) return QString::number(Gates / 1000) + QLatin1Char('K');
    return QString::number(Gates);
}

QString ConvertPartIDToAlphaString(int32_t APartID) {
    QString result;
    // There is no digit for zero, so 1 is taken off before each division: 26 gives "Z", and 27
    // gives "A" and then (27 - 1) / 26 = 1, another "A". Zero and negative numbers give an empty
    // text.
    for (int64_t n = APartID; n > 0; n = (n - 1) / 26)
        result.prepend(QLatin1Char(char('A' + (n - 1) % 26)));
    return result;
}

QString ExtendedToEng(long double ExtVal) {
    // Positive values get a blank, so that they line up with negative ones.
    const QChar sign = ExtVal >= 0 ? QLatin1Char(' ') : QLatin1Char('-');
    if (std::isnan(ExtVal)) return QStringLiteral(" NAN");
    const long double x = std::fabs(ExtVal);
    if (std::isinf(x)) return sign + QStringLiteral("INF");
    if (x >= 1e21L) return sign + FormatGeneralScientific(x);

    struct Scale {
        long double From;
        long double Divisor;
        const char* Suffix;
    };
    // Must stay in descending order, as the first match is taken. Each limit lies a little below
    // its unit, so a value about to round up already uses it: 999.7 is written " 1.000k". Below
    // the last limit scaled stays 0 and the text is " 0.000".
    static const Scale scales[] = {
        {9.995e17L, 1e18L, "e18"},    {9.995e14L, 1e15L, "e15"},    {9.995e11L, 1e12L, "t"},
        {9.995e8L, 1e9L, "g"},        {999500.0L, 1e6L, "meg"},     {999.5L, 1e3L, "k"},
        {0.9995L, 1.0L, ""},          {9.995e-4L, 1e-3L, "m"},      {9.995e-7L, 1e-6L, "u"},
        {9.995e-10L, 1e-9L, "n"},     {9.995e-13L, 1e-12L, "p"},    {9.995e-16L, 1e-15L, "e-15"},
        {9.995e-19L, 1e-18L, "e-18"}, {9.995e-22L, 1e-21L, "e-21"}, {9.995e-25L, 1e-24L, "e-24"},
    };
    long double scaled = 0;
    const char* suffix = "";
    for (const Scale& s : scales) {
        if (x >= s.From) {
            scaled = x / s.Divisor;
            suffix = s.Suffix;
            break;
        }
    }
    // Chosen to show four digits: 4700 becomes " 4.700k", 47 becomes " 47.00" and 470 becomes "
    // 470.0".
    const int decimals = scaled >= 100 ? 1 : (scaled >= 10 ? 2 : 3);
    // Scaled values lie below 1000 and at or above 0.9995 (or are 0): 80 digits are exact.
    return sign + FormatFixed(ExactDigits(scaled, 80), false, decimals, 4) + QLatin1String(suffix);
}

// Weights each character by its 1-based position, so order counts: "AB" gives 65 + 2 * 66 = 197
// and "BA" 66 + 2 * 65 = 196. The unsigned sum may wrap, and the result can be negative for long
// texts.
int32_t GetHashID_ForString(const QString& S) {
    uint32_t sum = 0;
    for (qsizetype i = 0; i < S.size(); ++i)
        sum += uint32_t(i + 1) * static_cast<unsigned char>(AnsiChar(S[i]));
    return int32_t(sum);
}

int32_t IntMax(int32_t X, int32_t y) {
    return X > y ? X : y;
}
int32_t IntMin(int32_t X, int32_t y) {
    return X < y ? X : y;
}

void IntSwap(int32_t& a, int32_t& B) {
    std::swap(a, B);
}

int32_t LimitInt(int32_t I, int32_t MinAllowed, int32_t MaxAllowed) {
    // The upper bound is tested first and wins for a value above it, even when the bounds are
    // crossed.
    if (I > MaxAllowed) return MaxAllowed;
    if (I < MinAllowed) return MinAllowed;
    return I;
}
