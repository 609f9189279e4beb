/*
 * Takes names of nets, buses and channel designators apart and turns measured values into text.
 * AnalyseBusString is the centre for bus names: it tries the bracket split first and falls back on
 * a name with a number at its end, and the two FromId functions run it and keep a single result.
 * Results come back through reference parameters that the bus parsers clear before they read S, so
 * an output must not be the same object as the input. No function keeps state between calls.
 */
#include "rtl/util/RT_BusNames.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/Exception.h"
#include "rtl/util/RT_Numbers.h"

namespace {

inline bool IsControl(QChar c) {
    return c.unicode() < 32;
}
inline bool IsBlankOrControl(QChar c) {
    return c.unicode() <= 32;
}
inline bool IsDigit(QChar c) {
    return c.unicode() >= '0' && c.unicode() <= '9';
}
inline bool IsAsciiLetter(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
}
// Changes a to z and nothing else, so a result that differs from the argument marks a lower-case
// ASCII letter; GetPluralString relies on that.
inline QChar UpperAscii(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') ? QChar(char16_t(u - ('a' - 'A'))) : c;
}

// Count characters of s from the 1-based position from, skipping control characters at
// the start (the skipped ones count against Count) and dropping them at the end.
QString TrimmedCopy(const QString& s, qsizetype from, qsizetype count) {
    // The last character is not tested here; if it is a control character, the loop at the end
    // drops it.
    while (from < s.size() && IsControl(s[from - 1])) {
        ++from;
        --count;
    }
    // from may lie one past the end: for the inner text "7.." it is 4 with a size of 3, which
    // makes count 0 and the result empty. A negative count ends the same way.
    count = std::min(count, s.size() - from + 1);
    while (count > 0 && IsControl(s[from - 1 + count - 1]))
        --count;
    return count > 0 ? s.mid(from - 1, count) : QString();
}

// Blanks and control characters off both ends.
QString TrimBlanks(QStringView s) {
    // The range is half open, so a text of blanks alone stops with first equal to last and gives
    // an empty string.
    qsizetype first = 0, last = s.size();
    while (first < last && IsBlankOrControl(s[first]))
        ++first;
    while (last > first && IsBlankOrControl(s[last - 1]))
        --last;
    return s.mid(first, last - first).toString();
}

// Indexed by TMeasureUnit, like both sides of the factor table, so a new unit needs an entry in
// the same place in each. StripMeasureUnits searches in this order: "m" must stay behind "mm" and
// "mil", or "5mm" would lose a single letter and count as metres.
constexpr const char* cUnitTexts[] = {"mil", "mm", "in", "cm", "jkw", "m"};
constexpr int cUnitCount = 6;

// Row: unit converted from; column: unit converted to.
constexpr double cConversionFactors[cUnitCount][cUnitCount] = {
    {1, 0.0254, 0.001, 0.00254, 0.1, 2.54e-5},
    {1 / 0.0254, 1, 1 / 25.4, 0.1, 1 / 0.254, 0.001},
    {1000, 25.4, 1, 2.54, 100, 0.0254},
    {393.7007874015748, 10, 0.3937007874015748, 1, 39.37007874015748, 0.01},
    {10, 0.254, 0.01, 0.0254, 1, 0.000254},
    {39370.07874015748, 1000, 39.37007874015748, 100, 3937.0078740157483, 1},
};

// TMeasureUnit is an int underneath, so a cast can carry any number; this must run before a unit
// is used as a table index.
void CheckUnit(TMeasureUnit unit) {
    if (unit < 0 || unit >= cUnitCount)
        throw EConvertError(QStringLiteral("Unknown measure unit %1 (0 to %2 expected)")
                                .arg(static_cast<int>(unit))
                                .arg(cUnitCount - 1));
}

// "%6.3f" without regard to the locale, then trailing zeroes stripped.
QString FormatMeasuredValue(double value) {
    // The padding on the left survives the stripping: 7.5 becomes " 7.500" and then " 7.5", while
    // 12 becomes "12.000" and then "12".
    return StripTrailingZeroes(QString::number(value, 'f', 3).rightJustified(6, QLatin1Char(' ')));
}

} // namespace

bool GetBusPrefixAndRangeFromString(const QString& S, QString& Prefix, QString& FromText, QString& ToText) {
    Prefix.clear();
    FromText.clear();
    ToText.clear();
    // Positions are 1-based here, so 0 means not found. For D[7..0], a is 2 and b is 7: the prefix
    // is 1 character, the inner text 4 characters from position 3, and its ".." is at 2.
    const qsizetype a = S.indexOf(QLatin1Char('[')) + 1;
    const qsizetype b = S.indexOf(QLatin1Char(']')) + 1;
    if (a == 0 || b == 0) return false;
    Prefix = TrimmedCopy(S, 1, a - 1);
    // With "]" ahead of "[" the count is negative and the inner text empty; the function still
    // returns true with the prefix filled.
    const QString inner = TrimmedCopy(S, a + 1, b - a - 1);
    const qsizetype dots = inner.indexOf(QLatin1String("..")) + 1;
    if (dots > 0) {
        FromText = TrimmedCopy(inner, 1, dots - 1);
        ToText = TrimmedCopy(inner, dots + 2, inner.size());
    }
    return true;
}

bool GetEdifBusPrefixAndRangeFromString(const QString& S, QString& Prefix, QString& FromText,
                                        QString& ToText) {
    Prefix.clear();
    FromText.clear();
    ToText.clear();
    QChar open = QLatin1Char('['), close = QLatin1Char(']');
    // The opening character alone picks the pair, round before angle before square: D<3>(7:0) is
    // split at "(" and keeps "D<3>" as its prefix.
    if (S.contains(QLatin1Char('('))) {
        open = QLatin1Char('(');
        close = QLatin1Char(')');
    } else if (S.contains(QLatin1Char('<'))) {
        open = QLatin1Char('<');
        close = QLatin1Char('>');
    }
    const qsizetype a = S.indexOf(open);
    const qsizetype b = S.indexOf(close);
    if (a < 0 || b < 0) return false;
    Prefix = TrimBlanks(QStringView(S).left(a));
    // A closing bracket ahead of the opening one would give a negative length, so the inner text
    // is then taken as empty and so are both bounds.
    const QString inner = b > a ? TrimBlanks(QStringView(S).mid(a + 1, b - a - 1)) : QString();
    const qsizetype colon = inner.indexOf(QLatin1Char(':'));
    if (colon >= 0) {
        FromText = TrimBlanks(QStringView(inner).left(colon));
        ToText = TrimBlanks(QStringView(inner).mid(colon + 1));
    } else {
        FromText = inner;
        ToText = inner;
    }
    return true;
}

bool IsBusString(const QString& S) {
    const qsizetype open = S.indexOf(QLatin1Char('['));
    const qsizetype close = S.indexOf(QLatin1Char(']'));
    const qsizetype dots = S.indexOf(QLatin1String(".."));
    // A missing ".." is -1 and fails the test against open.
    return open >= 0 && close >= 0 && dots > open && dots < close;
}

void SplitStringIntoStringAndNumber(const QString& S, QString& Str, QString& Number) {
    qsizetype start = S.size();
    while (start > 0 && IsDigit(S[start - 1]))
        --start;
    // S is read again after Str is written, so Str must be a different object from S.
    Str = S.left(start);
    Number = S.mid(start);
}

// A bracketed name fills the range fields and leaves Index at -1; a numbered signal fills Prefix
// and Index and leaves the range fields unset. D[7..0] gives bounds 7 and 0, width 8 and the high
// value first. D[A..0] stays generic without a width, and D[..0] is undefined although its prefix
// is filled.
void AnalyseBusString(const QString& S, QString& Prefix, int32_t& Index, int32_t& Width, TBusKind& Kind,
                      QString& FromText, QString& ToText, int32_t& FromIndex, int32_t& ToIndex) {
    Index = -1;
    Width = -1;
    Kind = eBusKindUndefined;
    FromIndex = -1;
    ToIndex = -1;

    if (GetBusPrefixAndRangeFromString(S, Prefix, FromText, ToText)) {
        Kind = eBusKindGeneric;
        // A bound that is empty makes the kind undefined; one that is not a non-negative
        // integer only leaves its index at -1.
        const auto readBound = [&Kind](const QString& text, int32_t& index) {
            int32_t value = 0;
            if (text.isEmpty())
                Kind = eBusKindUndefined;
            else if (Str2Int(text, value) && value >= 0)
                index = value;
        };
        readBound(FromText, FromIndex);
        readBound(ToText, ToIndex);
        // Equal bounds count as low value first: D[3..3] has width 1.
        if (FromIndex >= 0 && ToIndex >= 0) {
            // D[0..2147483647] is one wider than an Integer holds.
            Width = static_cast<int32_t>(std::min<int64_t>(std::abs(int64_t(ToIndex) - FromIndex) + 1,
                                                           std::numeric_limits<int32_t>::max()));
            Kind = ToIndex < FromIndex ? eBusKindHighValueFirst : eBusKindLowValueFirst;
        }
        return;
    }

    Prefix.clear();
    FromText.clear();
    ToText.clear();
    // The empty test must come first, because front() and back() need at least one character.
    if (S.isEmpty() || !(IsAsciiLetter(S.front()) || S.front() == QLatin1Char('_')) || !IsDigit(S.back()))
        return;
    QString rest, digits;
    SplitStringIntoStringAndNumber(S, rest, digits);
    int32_t number = 0;
    // Prefix and Index are set together or not at all: DATA12 gives DATA and 12, with Kind still
    // undefined.
    if (Str2Int(digits, number) && !rest.isEmpty()) {
        Prefix = rest;
        Index = number;
    }
}

QString GetBusPrefixFromId(const QString& Id) {
    QString prefix, fromText, toText;
    int32_t index, width, fromIndex, toIndex;
    TBusKind kind;
    AnalyseBusString(Id, prefix, index, width, kind, fromText, toText, fromIndex, toIndex);
    // Testing the prefix alone would not do, since AnalyseBusString also fills it for DATA12 and
    // for D[A..0].
    return fromIndex >= 0 && toIndex >= 0 && !prefix.isEmpty() ? prefix : QString();
}

TBusKind GetBusKindFromId(const QString& Id) {
    QString prefix, fromText, toText;
    int32_t index, width, fromIndex, toIndex;
    TBusKind kind;
    AnalyseBusString(Id, prefix, index, width, kind, fromText, toText, fromIndex, toIndex);
    return kind;
}

QString GetDesignatorDisplayStringFromDesignator(const QString& Designator, const QString& Format) {
    // The first underscore divides the text, so later ones belong to the channel: U1_CH2 gives U1,
    // CH2, CH, 2 and B for the keys in the order component, channel, name, number, alpha.
    const qsizetype underscore = Designator.indexOf(QLatin1Char('_'));
    if (underscore < 0) return Designator;
    const QString component = Designator.left(underscore);
    const QString channel = Designator.mid(underscore + 1);
    QString channelName, channelNumber;
    SplitStringIntoStringAndNumber(channel, channelName, channelNumber);
    QString channelAlpha;
    int32_t n = 0;
    // 64 + n maps 1 to "A" and 26 to "Z"; for other numbers the key is replaced by nothing.
    if (!channelNumber.isEmpty() && Str2Int(channelNumber, n) && n >= 1 && n <= 26)
        channelAlpha = QChar(char16_t(64 + n));

    // The longer keys go first so "$Channel" does not eat their beginning.
    QString result = Format;
    result.replace(QLatin1String("$Component"), component, Qt::CaseSensitive);
    result.replace(QLatin1String("$ChannelName"), channelName, Qt::CaseSensitive);
    result.replace(QLatin1String("$ChannelNumber"), channelNumber, Qt::CaseSensitive);
    result.replace(QLatin1String("$ChannelAlpha"), channelAlpha, Qt::CaseSensitive);
    result.replace(QLatin1String("$Channel"), channel, Qt::CaseSensitive);
    return result.isEmpty() ? Designator : result;
}

QString StripTrailingZeroes(const QString& S) {
    // Without this test "100" would shrink to "1".
    if (!S.contains(QLatin1Char('.'))) return S;
    qsizetype end = S.size();
    while (end > 0 && S[end - 1] == QLatin1Char('0'))
        --end;
    if (end > 0 && S[end - 1] == QLatin1Char('.')) --end;
    return S.left(end);
}

void GetFrequencyStrings(double Frequency, QString& ValueText, QString& UnitText) {
    double value = Frequency;
    // The switch comes at half of the larger unit: 500000 gives 0.5 MHz, 499999 still gives
    // 499.999 KHz. Negative values stay in Hz.
    if (Frequency >= 500000) {
        value = Frequency / 1000000;
        UnitText = QStringLiteral("MHz");
    } else if (Frequency >= 500) {
        value = Frequency / 1000;
        UnitText = QStringLiteral("KHz");
    } else {
        UnitText = QStringLiteral("Hz");
    }
    ValueText = FormatMeasuredValue(value);
}

void GetPeriodStrings(double Frequency, QString& ValueText, QString& UnitText) {
    // The test keeps 0 out of the division. 20000 Hz gives 0.00005 s, shown as 50 uSecs; 1000 Hz
    // gives 1 mSecs.
    const double period = Frequency > 0 ? 1 / Frequency : Frequency;
    double value = period;
    if (period < 0.0001) {
        value = period * 1000000;
        UnitText = QStringLiteral("uSecs");
    } else if (period < 0.1) {
        value = period * 1000;
        UnitText = QStringLiteral("mSecs");
    } else {
        UnitText = QStringLiteral("Secs");
    }
    ValueText = FormatMeasuredValue(value);
}

double ConvertMeasureUnits(double Value, TMeasureUnit FromUnit, TMeasureUnit ToUnit) {
    CheckUnit(FromUnit);
    CheckUnit(ToUnit);
    // The row is the source unit: 2 in to mm takes row 2, column 1, so 2 * 25.4 = 50.8.
    return FromUnit == ToUnit ? Value : Value * cConversionFactors[FromUnit][ToUnit];
}

QString MeasureUnitText(TMeasureUnit Unit) {
    CheckUnit(Unit);
    return QString::fromLatin1(cUnitTexts[Unit]);
}

// The match is case-sensitive and may lie anywhere in Text, and blanks around it stay: "10 mm"
// leaves "10 ". When nothing matches, Text and MeasureUnit are unchanged.
bool StripMeasureUnits(QString& Text, double /*Value*/, TMeasureUnit& MeasureUnit) {
    for (int unit = 0; unit < cUnitCount; ++unit) {
        const QLatin1String unitText(cUnitTexts[unit]);
        const qsizetype at = Text.indexOf(unitText, 0, Qt::CaseSensitive);
        if (at >= 0) {
            Text.remove(at, unitText.size());
            MeasureUnit = static_cast<TMeasureUnit>(unit);
            return true;
        }
    }
    return false;
}

QString GetPluralString(const QString& S) {
    if (S.isEmpty()) return S;
    const QChar last = S.back();
    switch (last.unicode()) {
    case 'H':
        return S + QStringLiteral("ES");
    case 'Y':
        return S.chopped(1) + QStringLiteral("IES");
    case 'h':
        return S + QStringLiteral("es");
    case 'y':
        return S.chopped(1) + QStringLiteral("ies");
    default:
        return S + (UpperAscii(last) != last ? QStringLiteral("s") : QStringLiteral("S"));
    }
}

int32_t RoundSaturate(double X) {
    if (std::isnan(X)) throw EConvertError(QStringLiteral("RoundSaturate: the value is not a number"));
    constexpr double maxValue = std::numeric_limits<int32_t>::max();
    constexpr double minValue = std::numeric_limits<int32_t>::min();
    // Limiting comes before the cast, because converting a double outside the int32_t range is
    // undefined behaviour.
    if (X >= maxValue) return std::numeric_limits<int32_t>::max();
    const double x = std::max(X, minValue);
    // Ties to even, whatever the floating-point rounding mode.
    double rounded = std::floor(x);
    const double fraction = x - rounded;
    // 2.5 stays at 2 and 3.5 goes to 4. For -2.5 the floor is -3, which is odd, so the result is
    // -2.
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(rounded, 2.0) != 0)) rounded += 1;
    return static_cast<int32_t>(rounded);
}

uint32_t ReverseBits(uint32_t Value) {
    uint32_t result = 0;
    // All 32 rounds are needed even once Value is 0, since each one also moves the earlier bits
    // up: 1 becomes 0x80000000.
    for (int bit = 0; bit < 32; ++bit) {
        result = (result << 1) | (Value & 1u);
        Value >>= 1;
    }
    return result;
}
