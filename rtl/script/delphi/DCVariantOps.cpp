#include "rtl/script/delphi/DCVariantOps.h"

#include <algorithm>
#include <cmath>

#include <QRegularExpression>

namespace {

enum : int32_t {
    opAdd = 1,
    opSub,
    opMul,
    opIntDiv,
    opMod,
    opLike,
    opShl = 8,
    opShr,
    opOr = 11,
    opXor,
    opAnd,
    opDivide,
    opGreaterEq,
    opEqual,
    opLessEq,
    opNotEqual,
    opGreater,
    opLess,
};

[[noreturn]] void NotApplicable() {
    throw EScriptError(QStringLiteral("Operator not applicable to this operand type"));
}

[[noreturn]] void CurrencyOverflow() {
    throw EScriptError(QStringLiteral("Overflow"));
}

// A number: integer when exact, else real. Texts read as numbers; objects do not.
struct TNumber {
    bool IsInt = true;
    int64_t I = 0;
    double R = 0;
    double Real() const { return IsInt ? static_cast<double>(I) : R; }
};

TNumber NumberOf(const TScriptValue& v) {
    switch (v.Kind()) {
    case TScriptValue::vkEmpty:
    case TScriptValue::vkBoolean:
    case TScriptValue::vkInteger:
        return {true, v.AsInteger(), 0};
    case TScriptValue::vkReal:
        return {false, 0, v.AsReal()};
    case TScriptValue::vkText: {
        const QString t = v.AsText().trimmed();
        bool ok = false;
        const qlonglong i = t.toLongLong(&ok);
        if (ok) return {true, i, 0};
        return {false, 0, v.AsReal()};
    }
    default:
        NotApplicable();
    }
}

TScriptValue Arith(int32_t code, const TNumber& a, const TNumber& b) {
    if (a.IsInt && b.IsInt) {
        int64_t r = 0;
        bool overflow = false;
        switch (code) {
        case opAdd:
            overflow = __builtin_add_overflow(a.I, b.I, &r);
            break;
        case opSub:
            overflow = __builtin_sub_overflow(a.I, b.I, &r);
            break;
        default:
            overflow = __builtin_mul_overflow(a.I, b.I, &r);
            break;
        }
        if (!overflow) return TScriptValue(r);
    }
    const double x = a.Real(), y = b.Real();
    return TScriptValue(code == opAdd ? x + y : code == opSub ? x - y : x * y);
}

int64_t IntegerOf(const TScriptValue& v) {
    const TNumber n = NumberOf(v);
    if (n.IsInt) return n.I;
    if (!std::isfinite(n.R) || std::fabs(n.R) >= 9.2e18) NotApplicable();
    return static_cast<int64_t>(std::nearbyint(n.R));
}

bool Fits32(int64_t v) {
    return v >= INT32_MIN && v <= INT32_MAX;
}

TScriptValue Shift(int32_t code, int64_t a, int64_t b) {
    if (Fits32(a) && Fits32(b)) {
        const auto x = static_cast<uint32_t>(static_cast<int32_t>(a));
        const uint32_t n = static_cast<uint32_t>(b) & 31u;
        const uint32_t r = code == opShl ? x << n : x >> n;
        return TScriptValue(static_cast<int32_t>(r));
    }
    const auto x = static_cast<uint64_t>(a);
    const uint64_t n = static_cast<uint64_t>(b) & 63u;
    return TScriptValue(static_cast<int64_t>(code == opShl ? x << n : x >> n));
}

TScriptValue Logic(int32_t code, const TScriptValue& a, const TScriptValue& b) {
    if (a.Kind() == TScriptValue::vkBoolean && b.Kind() == TScriptValue::vkBoolean) {
        const bool x = a.AsBoolean(), y = b.AsBoolean();
        return TScriptValue(code == opOr ? x || y : code == opXor ? x != y : x && y);
    }
    const int64_t x = IntegerOf(a), y = IntegerOf(b);
    return TScriptValue(code == opOr ? x | y : code == opXor ? x ^ y : x & y);
}

bool IsSimple(TScriptValue::TKind k) {
    return k == TScriptValue::vkEmpty || k == TScriptValue::vkNull || k == TScriptValue::vkInteger;
}

// Negative, zero or positive.
int Compare(const TScriptValue& a, const TScriptValue& b) {
    if (const int64_t* p = a.CurrencyPtr(), *q = b.CurrencyPtr(); p && q)
        return *p < *q ? -1 : *p > *q ? 1 : 0;
    const bool textA = a.Kind() == TScriptValue::vkText, textB = b.Kind() == TScriptValue::vkText;
    if ((textA || a.IsEmpty()) && (textB || b.IsEmpty()) && (textA || textB))
        return a.AsText().compare(b.AsText());
    const TNumber x = NumberOf(a), y = NumberOf(b);
    if (x.IsInt && y.IsInt) return x.I < y.I ? -1 : x.I > y.I ? 1 : 0;
    const double p = x.Real(), q = y.Real();
    return p < q ? -1 : p > q ? 1 : 0;
}

// Empty equals only Empty, Null equals Null and 0; otherwise a comparison of values.
bool ScriptEqual(const TScriptValue& a, const TScriptValue& b) {
    if (IsSimple(a.Kind()) && IsSimple(b.Kind())) {
        if (a.IsEmpty() || b.IsEmpty()) return a.IsEmpty() && b.IsEmpty();
        return (a.IsNull() ? 0 : a.AsInteger()) == (b.IsNull() ? 0 : b.AsInteger());
    }
    if (a.IsNull() || b.IsNull()) return false;
    return Compare(a, b) == 0;
}

// ---- VBScript's numeric subtypes. As soon as an operand carries one (CInt, CLng, CByte,
// CSng, CCur made it), the result takes the subtype VBScript gives: the wider of the two in
// the order Byte, Integer, Long, Single, Double, Currency (a Single with a Long is a Double);
// a Byte, Integer or Long result that leaves its range is the next wider (a Long's a Double);
// a Currency result out of range is an overflow.

using TSub = TScriptValue::TSubtype;
constexpr TSub stDouble = static_cast<TSub>(5);

// The subtype an operand takes part as: its own, or what its value makes it.
TSub SubOf(const TScriptValue& v) {
    if (const TSub s = v.Subtype(); s != TScriptValue::stNone) return s;
    switch (v.Kind()) {
    case TScriptValue::vkEmpty:
    case TScriptValue::vkBoolean:
        return TScriptValue::stInteger;
    case TScriptValue::vkInteger: {
        const int64_t i = v.AsInteger();
        return i >= INT16_MIN && i <= INT16_MAX   ? TScriptValue::stInteger
               : i >= INT32_MIN && i <= INT32_MAX ? TScriptValue::stLong
                                                  : stDouble;
    }
    default:
        return stDouble;
    }
}

int RankOf(TSub s) {
    switch (s) {
    case TScriptValue::stByte:
        return 0;
    case TScriptValue::stInteger:
        return 1;
    case TScriptValue::stLong:
        return 2;
    case TScriptValue::stSingle:
        return 3;
    case TScriptValue::stCurrency:
        return 5;
    default:
        return 4;
    }
}

bool InRange(TSub s, int64_t v) {
    switch (s) {
    case TScriptValue::stByte:
        return v >= 0 && v <= 255;
    case TScriptValue::stInteger:
        return v >= INT16_MIN && v <= INT16_MAX;
    default:
        return v >= INT32_MIN && v <= INT32_MAX;
    }
}

TSub Wider(TSub s) {
    return s == TScriptValue::stByte      ? TScriptValue::stInteger
           : s == TScriptValue::stInteger ? TScriptValue::stLong
                                          : stDouble;
}

// A whole number of the subtype, or of the next wider one that holds it.
TScriptValue WholeOf(TSub s, int64_t v) {
    while (s != stDouble && !InRange(s, v))
        s = Wider(s);
    return s == stDouble ? TScriptValue(static_cast<double>(v)) : TScriptValue::Typed(v, s);
}

} // namespace

TScriptValue SubtypedReal(TScriptValue::TSubtype sub, double x) {
    switch (sub) {
    case TScriptValue::stSingle:
        // A Single past its range is a Double.
        if (std::isfinite(x) && std::fabs(x) > 3.4028234663852886e38) return TScriptValue(x);
        return TScriptValue::Typed(static_cast<double>(static_cast<float>(x)), sub);
    case TScriptValue::stCurrency:
        return TScriptValue::Currency(CurrencyOfReal(x));
    default:
        return TScriptValue(x);
    }
}

int64_t CurrencyOfReal(double x) {
    const double scaled = std::nearbyint(x * 10000.0);
    // 2^63 itself is past the top: the largest double below it is the last that converts.
    if (!(std::fabs(scaled) < 9223372036854775808.0)) CurrencyOverflow();
    return static_cast<int64_t>(scaled);
}

int64_t CurrencyOf(const TScriptValue& value) {
    const TScriptValue& v = value.Deref();
    if (const int64_t* c = v.CurrencyPtr()) return *c;
    switch (v.Kind()) {
    case TScriptValue::vkEmpty:
    case TScriptValue::vkBoolean:
    case TScriptValue::vkInteger: {
        int64_t scaled = 0;
        if (__builtin_mul_overflow(v.AsInteger(), int64_t{10000}, &scaled)) CurrencyOverflow();
        return scaled;
    }
    case TScriptValue::vkText: {
        // A plain decimal text is taken digit by digit, exact to the last place a Currency
        // holds; any other number text is read as a Double.
        static const QRegularExpression decimal(QStringLiteral("^\\s*([-+]?)(\\d*)(?:\\.(\\d*))?\\s*$"));
        const QRegularExpressionMatch m = decimal.match(v.AsText());
        if (m.hasMatch() && (m.capturedLength(2) > 0 || m.capturedLength(3) > 0)) {
            const QString fraction = m.captured(3);
            unsigned __int128 magnitude = 0;
            for (QChar c : m.capturedView(2)) {
                magnitude = magnitude * 10 + static_cast<unsigned>(c.unicode() - u'0');
                if (magnitude > (static_cast<unsigned __int128>(1) << 64)) CurrencyOverflow();
            }
            for (int i = 0; i < 4; ++i)
                magnitude = magnitude * 10 + (i < fraction.size() ? fraction[i].unicode() - u'0' : 0);
            // The places past the fourth round the last one, a half to the even.
            if (fraction.size() > 4) {
                const QStringView rest = QStringView(fraction).mid(4);
                const QStringView after = rest.mid(1);
                const bool overHalf =
                    rest[0] > u'5' || (rest[0] == u'5' && std::any_of(after.begin(), after.end(),
                                                                      [](QChar c) { return c != u'0'; }));
                const bool half = rest[0] == u'5' && !overHalf;
                if (overHalf || (half && magnitude % 2 != 0)) ++magnitude;
            }
            const bool negative = m.capturedView(1) == u"-"_qs;
            const unsigned __int128 limit = negative ? static_cast<unsigned __int128>(1) << 63
                                                     : (static_cast<unsigned __int128>(1) << 63) - 1;
            if (magnitude > limit) CurrencyOverflow();
            return negative ? static_cast<int64_t>(0 - static_cast<uint64_t>(magnitude))
                            : static_cast<int64_t>(magnitude);
        }
        return CurrencyOfReal(v.AsReal());
    }
    default:
        return CurrencyOfReal(v.AsReal());
    }
}

namespace {

bool Subtyped(const TScriptValue& a, const TScriptValue& b) {
    return a.Subtype() != TScriptValue::stNone || b.Subtype() != TScriptValue::stNone;
}

// Currencies add and multiply exactly; a product keeps four places, its fifth rounding the
// fourth, a half to the even. A result past the range is an overflow.
TScriptValue CurrencyArith(int32_t code, int64_t p, int64_t q) {
    int64_t r = 0;
    if (code == opAdd || code == opSub) {
        if (code == opAdd ? __builtin_add_overflow(p, q, &r) : __builtin_sub_overflow(p, q, &r))
            CurrencyOverflow();
        return TScriptValue::Currency(r);
    }
    const __int128 product = static_cast<__int128>(p) * q;
    __int128 whole = product / 10000;
    const __int128 rest = product % 10000;
    const __int128 twice = rest < 0 ? -2 * rest : 2 * rest;
    if (twice > 10000 || (twice == 10000 && whole % 2 != 0)) whole += rest < 0 ? -1 : 1;
    if (whole > INT64_MAX || whole < INT64_MIN) CurrencyOverflow();
    return TScriptValue::Currency(static_cast<int64_t>(whole));
}

// "/" gives a Single of two Singles, or of a Single and an Integer, Byte, Boolean or Empty;
// a Double of anything else (a Currency, a Long, a text, two Integers).
TScriptValue SubtypedDivide(const TScriptValue& a, const TScriptValue& b) {
    const double y = b.AsReal();
    if (y == 0) throw EDivisionByZero(QStringLiteral("Division by zero"));
    const double x = a.AsReal() / y;
    const TSub p = SubOf(a), q = SubOf(b);
    const auto narrow = [](TSub s) {
        return s == TScriptValue::stSingle || s == TScriptValue::stInteger || s == TScriptValue::stByte;
    };
    if ((p == TScriptValue::stSingle || q == TScriptValue::stSingle) && narrow(p) && narrow(q))
        return SubtypedReal(TScriptValue::stSingle, x);
    return TScriptValue(x);
}

TScriptValue SubtypedArith(int32_t code, const TScriptValue& a, const TScriptValue& b) {
    const TSub x = SubOf(a), y = SubOf(b);
    TSub s = RankOf(x) >= RankOf(y) ? x : y;
    if ((x == TScriptValue::stSingle && y == TScriptValue::stLong) ||
        (y == TScriptValue::stSingle && x == TScriptValue::stLong))
        s = stDouble;
    if (RankOf(s) <= 2) {
        const int64_t p = a.AsInteger(), q = b.AsInteger();
        return WholeOf(s, code == opAdd ? p + q : code == opSub ? p - q : p * q);
    }
    if (s == TScriptValue::stCurrency) return CurrencyArith(code, CurrencyOf(a), CurrencyOf(b));
    const double p = a.AsReal(), q = b.AsReal();
    return SubtypedReal(s, code == opAdd ? p + q : code == opSub ? p - q : p * q);
}

// The subtype of \, Mod, And, Or and Xor: Byte of Bytes, Integer of Integers and Bytes,
// otherwise Long; their operands are read as Longs.
TSub WholeSub(const TScriptValue& a, const TScriptValue& b) {
    const TSub x = SubOf(a), y = SubOf(b);
    if (x == TScriptValue::stByte && y == TScriptValue::stByte) return TScriptValue::stByte;
    if (RankOf(x) <= 1 && RankOf(y) <= 1) return TScriptValue::stInteger;
    return TScriptValue::stLong;
}

int64_t LongOf(const TScriptValue& v) {
    const int64_t i = IntegerOf(v);
    if (!Fits32(i)) throw EScriptError(QStringLiteral("Overflow"));
    return i;
}

} // namespace

bool LikeMatch(const QString& text, const QString& pattern) {
    auto fold = [](QChar c) { return c >= u'a' && c <= u'z' ? QChar(c.unicode() - 32) : c; };
    // Iterative match with one backtrack point: the last "*" seen.
    qsizetype t = 0, p = 0, starP = -1, starT = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == u'*') {
            starP = p++;
            starT = t;
        } else if (p < pattern.size() && (pattern[p] == u'?' || fold(pattern[p]) == fold(text[t]))) {
            ++p;
            ++t;
        } else if (starP >= 0) {
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

// A date plus or minus a number stays a date; the difference of two dates is a number.
static TScriptValue DateKept(int32_t code, const TScriptValue& a, const TScriptValue& b,
                             TScriptValue result) {
    if ((!a.IsDate() && !b.IsDate()) || (code == opSub && a.IsDate() && b.IsDate())) return result;
    return TScriptValue::Date(result.AsReal());
}

TScriptValue VariantBinary(int32_t code, const TScriptValue& left, const TScriptValue& right) {
    const TScriptValue& a = left.Deref();
    const TScriptValue& b = right.Deref();
    if (code == opEqual || code == opNotEqual) return TScriptValue(ScriptEqual(a, b) == (code == opEqual));
    if (a.IsNull() || b.IsNull()) {
        // Three-valued logic: False (0) And Null is False, True (-1) Or Null is True.
        const TScriptValue& other = a.IsNull() ? b : a;
        if ((code == opAnd || code == opOr) && !other.IsNull() &&
            (other.Kind() == TScriptValue::vkBoolean || other.Kind() == TScriptValue::vkInteger)) {
            const int64_t x = other.AsInteger();
            if ((code == opAnd && x == 0) || (code == opOr && x == -1)) return other;
        }
        return TScriptValue::Null();
    }
    if (Subtyped(a, b) && !a.IsDate() && !b.IsDate()) {
        switch (code) {
        case opAdd:
            if (a.Kind() == TScriptValue::vkText && b.Kind() == TScriptValue::vkText) break;
            return SubtypedArith(code, a, b);
        case opSub:
        case opMul:
            return SubtypedArith(code, a, b);
        case opDivide:
            return SubtypedDivide(a, b);
        case opIntDiv:
        case opMod:
        case opOr:
        case opXor:
        case opAnd: {
            const TSub s = WholeSub(a, b);
            const int64_t x = LongOf(a), y = LongOf(b);
            if ((code == opIntDiv || code == opMod) && y == 0)
                throw EDivisionByZero(QStringLiteral("Division by zero"));
            const int64_t r = code == opIntDiv ? x / y
                              : code == opMod  ? x % y
                              : code == opOr   ? x | y
                              : code == opXor  ? x ^ y
                                               : x & y;
            return WholeOf(s, r);
        }
        default:
            break;
        }
    }
    switch (code) {
    case opAdd:
        if ((a.Kind() == TScriptValue::vkText || a.IsEmpty()) &&
            (b.Kind() == TScriptValue::vkText || b.IsEmpty()) && !(a.IsEmpty() && b.IsEmpty()))
            return TScriptValue(a.AsText() + b.AsText());
        return DateKept(code, a, b, Arith(code, NumberOf(a), NumberOf(b)));
    case opSub:
        return DateKept(code, a, b, Arith(code, NumberOf(a), NumberOf(b)));
    case opMul:
        return Arith(code, NumberOf(a), NumberOf(b));
    case opDivide: {
        const double y = NumberOf(b).Real();
        if (y == 0) throw EDivisionByZero(QStringLiteral("Division by zero"));
        return TScriptValue(NumberOf(a).Real() / y);
    }
    case opIntDiv:
    case opMod: {
        const int64_t x = IntegerOf(a), y = IntegerOf(b);
        if (y == 0) throw EDivisionByZero(QStringLiteral("Division by zero"));
        if (y == -1)
            return TScriptValue(code == opMod ? int64_t{0}
                                              : static_cast<int64_t>(0ull - static_cast<uint64_t>(x)));
        return TScriptValue(code == opIntDiv ? x / y : x % y);
    }
    case opLike:
        return TScriptValue(LikeMatch(a.AsText(), b.AsText()));
    case opShl:
    case opShr:
        return Shift(code, IntegerOf(a), IntegerOf(b));
    case opOr:
    case opXor:
    case opAnd:
        return Logic(code, a, b);
    case opGreaterEq:
        return TScriptValue(Compare(a, b) >= 0);
    case opLessEq:
        return TScriptValue(Compare(a, b) <= 0);
    case opGreater:
        return TScriptValue(Compare(a, b) > 0);
    case opLess:
        return TScriptValue(Compare(a, b) < 0);
    default:
        NotApplicable();
    }
}

TScriptValue VariantNot(const TScriptValue& value) {
    const TScriptValue& a = value.Deref();
    if (const TSub s = a.Subtype(); s != TScriptValue::stNone) {
        const int64_t x = LongOf(a);
        if (s == TScriptValue::stByte) return TScriptValue::Typed(~x & 0xFF, s);
        return TScriptValue::Typed(~x, s == TScriptValue::stInteger ? s : TScriptValue::stLong);
    }
    switch (a.Kind()) {
    case TScriptValue::vkNull:
        return a;
    case TScriptValue::vkBoolean:
        return TScriptValue(!a.AsBoolean());
    case TScriptValue::vkText: {
        // A text that reads as a Boolean word is negated as a Boolean.
        const QString t = a.AsText().trimmed();
        if (t.compare(u"true"_qs, Qt::CaseInsensitive) == 0 ||
            t.compare(u"false"_qs, Qt::CaseInsensitive) == 0)
            return TScriptValue(!a.AsBoolean());
        return TScriptValue(~IntegerOf(a));
    }
    default:
        return TScriptValue(~IntegerOf(a));
    }
}

TScriptValue VariantNeg(const TScriptValue& value) {
    const TScriptValue& a = value.Deref();
    if (a.IsNull()) return a;
    if (const TSub s = a.Subtype(); s != TScriptValue::stNone) {
        if (const int64_t* c = a.CurrencyPtr()) {
            if (*c == INT64_MIN) CurrencyOverflow();
            return TScriptValue::Currency(-*c);
        }
        if (s == TScriptValue::stSingle) return SubtypedReal(s, -a.AsReal());
        // The negative of a Byte is an Integer.
        return WholeOf(s == TScriptValue::stByte ? TScriptValue::stInteger : s, -a.AsInteger());
    }
    const TNumber n = NumberOf(a);
    if (n.IsInt && n.I != INT64_MIN) return TScriptValue(-n.I);
    return TScriptValue(-n.Real());
}
