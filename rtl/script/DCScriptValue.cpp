/*
 * Carries out the conversions, comparison and release of script values, and the set and
 * byte-buffer routines built on them. The readers look through references first and then choose by
 * kind, raising a script error where a kind has no such form. Arrays are shared between copies
 * until one is written to, and they are let go through a per-thread waiting list when the stack
 * runs short. Sets have an integer form and a text form; the operations stay with integers while
 * both operands are integers and otherwise work byte by byte. Date text comes from a function
 * installed for the whole process.
 */
#include "rtl/script/DCScriptValue.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

#include "rtl/script/DCDateText.h"
#include "rtl/script/DCScriptObject.h"
#include "rtl/script/DCStackRoom.h"

TScriptValue::TScriptValue(TScriptObjectPtr v) {
    // A null pointer is stored as Nothing, not as an object, so IsNothing answers true for it and
    // AsObject gives nullptr back.
    if (v)
        FData = std::move(v);
    else
        FData = TNull{true};
}

TScriptValue TScriptValue::Ref(std::shared_ptr<TScriptValue> target) {
    TScriptValue v;
    // Refusing a null target here is what lets DerefChain and RefTarget follow a chain without
    // checking each link.
    if (!target) throw EScriptError(QStringLiteral("A reference needs a variable"));
    v.FData = std::move(target);
    return v;
}

const TScriptValue& TScriptValue::DerefChain() const {
    const TScriptValue* v = this;
    // The chain must end in a value that is no reference; a variable made to refer to itself would
    // keep this loop running.
    while (v->Kind() == vkRef)
        v = std::get_if<std::shared_ptr<TScriptValue>>(&v->FData)->get();
    return *v;
}

std::shared_ptr<TScriptValue> TScriptValue::RefTarget() const {
    if (Kind() != vkRef) return nullptr;
    // Holds a counted pointer at each step, so the variable returned stays alive for the caller
    // even if the reference that led to it is overwritten.
    std::shared_ptr<TScriptValue> t = std::get<std::shared_ptr<TScriptValue>>(FData);
    while (t->Kind() == vkRef)
        t = std::get<std::shared_ptr<TScriptValue>>(t->FData);
    return t;
}

namespace {

// The items let go near the end of the stack, and whether a release works them off now.
thread_local std::vector<TScriptArray> tWaitingItems;
// Both variables are per thread, so items that wait are let go by the thread that put them aside.
thread_local bool tReleasingWaiting = false;

} // namespace

void ReleaseScriptItems(TScriptArray& items) noexcept {
    if (items.empty()) return;
    // Twice the room a call keeps: what a let-go object's Class_Terminate runs in.
    if (script_stack::Room() <= 2 * script_stack::Reserve()) {
        // Moving the items into the list runs none of their destructors, which ends the recursion
        // at this depth. They stay there until a release on this thread with enough room reaches
        // the loop below.
        tWaitingItems.push_back(std::move(items));
        items.clear();
        return;
    }
    {
        // The items are moved out first, so the array is already empty while their destructors
        // run. They die at the end of this block, before the loop, so whatever the deeper levels
        // put aside is on the list when the loop starts.
        TScriptArray gone = std::move(items);
        items.clear();
    }
    // A release nested in the loop below returns here and leaves the list to that loop; starting a
    // second loop would bring back the recursion the list avoids.
    if (tReleasingWaiting) return;
    tReleasingWaiting = true;
    while (!tWaitingItems.empty()) {
        // Taken off the list before it is let go, because its destructors may push further items
        // onto the same list. Each entry dies at the end of its own turn, so the stack falls back
        // between entries.
        TScriptArray next = std::move(tWaitingItems.back());
        tWaitingItems.pop_back();
    }
    tReleasingWaiting = false;
}

TScriptArray* TScriptValue::MutableArray() {
    auto* array = std::get_if<std::shared_ptr<TScriptArray>>(&FData);
    if (!array) return nullptr;
    // A shared array is replaced by a copy before it is written to; nested arrays inside the copy
    // remain shared until they are written to in turn. A pointer obtained earlier must be fetched
    // again once the value has been copied, or a write through it would show in both.
    if (array->use_count() > 1)
        *array = std::allocate_shared<TScriptArray>(TScriptArrayAllocator<TScriptArray>(), **array);
    return array->get();
}

QString CurrencyText(int64_t scaled) {
    // Worked on the magnitude as unsigned, which holds the lowest Currency's too.
    const uint64_t magnitude = scaled < 0 ? 0 - static_cast<uint64_t>(scaled) : static_cast<uint64_t>(scaled);
    // For example, 10500 gives "1" and a fraction of 500, which is cut to 5 with two digits left
    // and padded to "05", so the text is "1.05".
    QString text = QString::number(magnitude / 10000);
    if (uint64_t fraction = magnitude % 10000) {
        int digits = 4;
        while (fraction % 10 == 0)
            fraction /= 10, --digits;
        text += u'.' + QString::number(fraction).rightJustified(digits, u'0');
    }
    return scaled < 0 ? u'-' + text : text;
}

int64_t CurrencyRounded(int64_t scaled) {
    int64_t whole = scaled / 10000;
    const int64_t rest = scaled % 10000;
    // Comparing twice the rest with 10000 finds the half without leaving integers. 25000 has whole
    // 2 and an exact half, and stays 2 as 2 is even; 35000 becomes 4. Division truncates toward
    // zero, so -15000 has whole -1 and rest -5000, and steps away from zero to -2.
    const int64_t twice = rest < 0 ? -2 * rest : 2 * rest;
    if (twice > 10000 || (twice == 10000 && whole % 2 != 0)) whole += rest < 0 ? -1 : 1;
    return whole;
}

QString ScriptKindName(TScriptValue::TKind kind) {
    // Indexed by the kind's number, so the names must keep the order of TKind and a new kind needs
    // an entry here.
    static const char* const names[] = {"Empty", "Null",   "Boolean", "Integer",  "Real",
                                        "Text",  "Object", "Array",   "Reference"};
    return QString::fromLatin1(names[kind]);
}

namespace {

[[noreturn]] void CannotConvert(const TScriptValue& v, const char* to) {
    // Only a text shows its content. Calling AsText for other kinds would come back here for Null
    // or an array, and never end.
    QString shown = v.Kind() == TScriptValue::vkText ? u'"' + v.AsText() + u'"' : ScriptKindName(v.Kind());
    throw EVariantTypeCastError(QStringLiteral("Could not convert %1 to %2").arg(shown, QString::fromLatin1(to)));
}

// Decimal, or hexadecimal after "$" or "0x"; the whole text must be the number.
bool TextToInteger(const QString& text, int64_t& out) {
    // "$FF" and "0xFF" both give 255. The sign of a hexadecimal number is not read before the
    // prefix, so "-$10" fails, as does a number too large for 64 bits.
    QString t = text.trimmed();
    bool ok = false;
    if (t.startsWith(u'$'))
        out = t.mid(1).toLongLong(&ok, 16);
    else if (t.startsWith(u"0x"_qs, Qt::CaseInsensitive))
        out = t.mid(2).toLongLong(&ok, 16);
    else
        out = t.toLongLong(&ok, 10);
    return ok;
}

int64_t RoundToInteger(const TScriptValue& v, double d) {
    // The bounds are the doubles for 2^63 and -2^63. The upper one is excluded because 2^63 does
    // not fit an int64_t, and the cast below is undefined for values out of range. NaN and
    // infinities are refused as well.
    if (!std::isfinite(d) || d >= 9.2233720368547758e18 || d < -9.2233720368547758e18)
        CannotConvert(v, "Integer");
    // In the default rounding mode halves go to the even number, as CurrencyRounded does: 2.5
    // gives 2 and 3.5 gives 4.
    return static_cast<int64_t>(std::nearbyint(d));
}

} // namespace

namespace {

// One function for all threads, atomic so that it may be set while another thread reads it. While
// it is null, AsText shows a date as its number of days.
std::atomic<TScriptDateText> tDateText{nullptr};

} // namespace

void SetScriptDateText(TScriptDateText text) {
    tDateText.store(text);
}

bool TScriptValue::AsBoolean() const {
    const TScriptValue& v = Deref();
    switch (v.Kind()) {
    case vkEmpty:
        return false;
    case vkBoolean:
        return std::get<bool>(v.FData);
    case vkInteger:
        return v.IntegerOf() != 0;
    case vkReal:
        return v.RealOf() != 0;
    case vkText: {
        // Read as text: "False" and "0" are false, never the code of the first character.
        const QString t = std::get<QString>(v.FData).trimmed();
        if (t.compare(u"true"_qs, Qt::CaseInsensitive) == 0) return true;
        if (t.compare(u"false"_qs, Qt::CaseInsensitive) == 0) return false;
        bool ok = false;
        const double d = t.toDouble(&ok);
        if (ok) return d != 0;
        CannotConvert(v, "Boolean");
    }
    default:
        CannotConvert(v, "Boolean");
    }
}

int64_t TScriptValue::AsInteger() const {
    const TScriptValue& v = Deref();
    switch (v.Kind()) {
    case vkEmpty:
        return 0;
    case vkBoolean:
        // True is -1, all bits set, and AsReal agrees.
        return std::get<bool>(v.FData) ? -1 : 0;
    case vkInteger:
        return v.IntegerOf();
    case vkReal:
        // A Currency is rounded from its scaled integer, since a double cannot hold every Currency
        // exactly.
        if (const int64_t* c = v.CurrencyPtr()) return CurrencyRounded(*c);
        return RoundToInteger(v, v.RealOf());
    case vkText: {
        int64_t n = 0;
        // The exact integer reading comes first, because a double would lose the low digits of
        // large numbers. Texts such as "2.5" or "1e3" then go through the real reading and are
        // rounded, to 2 and 1000.
        if (TextToInteger(std::get<QString>(v.FData), n)) return n;
        bool ok = false;
        const double d = std::get<QString>(v.FData).trimmed().toDouble(&ok);
        if (ok) return RoundToInteger(v, d);
        CannotConvert(v, "Integer");
    }
    default:
        CannotConvert(v, "Integer");
    }
}

double TScriptValue::AsReal() const {
    const TScriptValue& v = Deref();
    switch (v.Kind()) {
    case vkEmpty:
        return 0;
    case vkBoolean:
        return std::get<bool>(v.FData) ? -1 : 0;
    case vkInteger:
        return static_cast<double>(v.IntegerOf());
    case vkReal:
        return v.RealOf();
    case vkText: {
        bool ok = false;
        // The decimal reading is tried first here; the integer reading after it is what accepts
        // "$10" as 16.
        const double d = std::get<QString>(v.FData).trimmed().toDouble(&ok);
        if (ok) return d;
        int64_t n = 0;
        if (TextToInteger(std::get<QString>(v.FData), n)) return static_cast<double>(n);
        CannotConvert(v, "Real");
    }
    default:
        CannotConvert(v, "Real");
    }
}

QString TScriptValue::AsText() const {
    const TScriptValue& v = Deref();
    switch (v.Kind()) {
    case vkEmpty:
        return QString();
    case vkBoolean:
        return std::get<bool>(v.FData) ? u"True"_qs : u"False"_qs;
    case vkInteger:
        return QString::number(v.IntegerOf());
    case vkReal:
        // Currency and dates are reals by kind, so both must be picked out before the general
        // number format.
        if (const int64_t* c = v.CurrencyPtr()) return CurrencyText(*c);
        if (v.IsDate())
            if (const TScriptDateText text = tDateText.load()) return text(v.RealOf());
        // A Single shows the digits a float holds.
        return QString::number(v.RealOf(), 'g', v.Subtype() == stSingle ? 7 : 15);
    case vkText:
        return std::get<QString>(v.FData);
    default:
        CannotConvert(v, "Text");
    }
}

TScriptObjectPtr TScriptValue::AsObject() const {
    const TScriptValue& v = Deref();
    switch (v.Kind()) {
    case vkEmpty:
    case vkNull:
        return nullptr;
    case vkObject:
        return std::get<TScriptObjectPtr>(v.FData);
    default:
        CannotConvert(v, "Object");
    }
}

const TScriptArray& TScriptValue::AsArray() const {
    const TScriptValue& v = Deref();
    if (v.Kind() != vkArray) throw EScriptError(QStringLiteral("Parameter type mismatch"));
    return *std::get<std::shared_ptr<TScriptArray>>(v.FData);
}

bool TScriptValue::operator==(const TScriptValue& other) const {
    const TScriptValue& a = Deref();
    const TScriptValue& b = other.Deref();
    // No conversion takes place between kinds: the integer 1 and the real 1.0 are unequal.
    // Subtypes and dates do not count as kinds, so a Byte 5 equals a plain 5.
    if (a.Kind() != b.Kind()) return false;
    if (a.Kind() == vkArray) return a.AsArray() == b.AsArray();
    // Two Currencies are compared exactly; a Currency against another real is compared as a
    // double.
    if (a.CurrencyPtr() && b.CurrencyPtr()) return *a.CurrencyPtr() == *b.CurrencyPtr();
    if (a.Kind() == vkReal) return a.RealOf() == b.RealOf();
    if (a.Kind() == vkInteger) return a.IntegerOf() == b.IntegerOf();
    // Left here are Empty, Null, booleans, texts and objects. Nothing equals Null, because TNull
    // compares equal whatever its flag.
    return a.FData == b.FData;
}

// ---- sets

namespace {

// A set as bytes, most significant first (the text form).
QByteArray SetBytes(const TScriptValue& set) {
    const TScriptValue& v = set.Deref();
    QByteArray out;
    if (v.Kind() == TScriptValue::vkText) {
        const QString t = v.AsText();
        out.reserve(t.size());
        for (QChar c : t)
            out.append(static_cast<char>(c.unicode() & 0xFF));
        return out;
    }
    // An integer set always gives four bytes: elements 0 and 9 are 0x201, which becomes 00 00 02
    // 01.
    const auto n = static_cast<uint32_t>(v.AsInteger());
    for (int shift = 24; shift >= 0; shift -= 8)
        out.append(static_cast<char>((n >> shift) & 0xFF));
    return out;
}

TScriptValue TextSet(const QByteArray& bytes) {
    QString t;
    t.reserve(bytes.size());
    for (char c : bytes)
        t.append(QChar(static_cast<uint8_t>(c)));
    return TScriptValue(t);
}

// A set of members below 32 is a 32-bit integer, signed as the language's Integer is: the
// set of all 32 members is -1.
TScriptValue IntegerSet(uint32_t Bits) {
    return TScriptValue(static_cast<int64_t>(static_cast<int32_t>(Bits)));
}

bool IsIntegerSet(const TScriptValue& v) {
    return v.Deref().Kind() != TScriptValue::vkText;
}

void PadFront(QByteArray& a, qsizetype size) {
    // Zeros go in front because the last byte holds elements 0 to 7; padding at the end would
    // shift every element up.
    if (a.size() < size) a.prepend(QByteArray(size - a.size(), '\0'));
}

template <class Op> TScriptValue Combine(const TScriptValue& a, const TScriptValue& b, Op op) {
    if (IsIntegerSet(a) && IsIntegerSet(b)) {
        const auto x = static_cast<uint32_t>(a.AsInteger());
        const auto y = static_cast<uint32_t>(b.AsInteger());
        return IntegerSet(static_cast<uint32_t>(op(x, y)));
    }
    // One text operand is enough to make the result a text, and it keeps the longer operand's
    // length even if only elements below 32 remain.
    QByteArray x = SetBytes(a), y = SetBytes(b);
    const qsizetype n = std::max(x.size(), y.size());
    PadFront(x, n);
    PadFront(y, n);
    QByteArray out(n, '\0');
    for (qsizetype i = 0; i < n; ++i)
        out[i] = static_cast<char>(op(static_cast<uint8_t>(x[i]), static_cast<uint8_t>(y[i])));
    return TextSet(out);
}

void CheckElement(int64_t e) {
    if (e < 0 || e > 255) throw ERangeError(QStringLiteral("Set element %1 is outside 0..255").arg(e));
}

} // namespace

bool InSet(int64_t elem, const TScriptValue& set) {
    if (elem < 0) return false;
    // The limit of 32 is needed for more than the shift: a set holding element 31 is negative, and
    // widening it to 64 bits fills the upper bits, so element 40 would seem present.
    if (IsIntegerSet(set)) return elem < 32 && ((static_cast<uint64_t>(set.AsInteger()) >> elem) & 1) != 0;
    const QByteArray bytes = SetBytes(set);
    // Counted from the end of the text: element 42 is bit 2 of the sixth byte from the last. A
    // text too short for the element does not contain it.
    const int64_t index = elem / 8;
    if (bytes.size() <= index) return false;
    return ((static_cast<uint8_t>(bytes[bytes.size() - 1 - index]) >> (elem % 8)) & 1) != 0;
}

TScriptValue MkSet(const std::vector<int64_t>& elems) {
    int64_t highest = 0;
    for (int64_t e : elems) {
        CheckElement(e);
        highest = std::max(highest, e);
    }
    // The highest element decides the form, and an empty list gives the integer 0. Repeated
    // elements do no harm, as bits are only or-ed in.
    if (highest <= 31) {
        uint32_t bits = 0;
        for (int64_t e : elems)
            bits |= 1u << e;
        return IntegerSet(bits);
    }
    // For elements 0 and 33 this makes 33 / 8 + 1 = 5 bytes: the first is 0x02 for element 33, the
    // last 0x01 for element 0.
    QByteArray bytes(highest / 8 + 1, '\0');
    for (int64_t e : elems)
        bytes[bytes.size() - 1 - e / 8] = static_cast<char>(bytes[bytes.size() - 1 - e / 8] | (1 << (e % 8)));
    return TextSet(bytes);
}

TScriptValue MkSetRange(int64_t lo, int64_t hi) {
    // Both ends are checked even when lo is above hi, which otherwise gives an empty set. The form
    // then follows hi alone: 40..35 is a text of five zero bytes.
    CheckElement(lo);
    CheckElement(hi);
    std::vector<int64_t> elems;
    for (int64_t e = lo; e <= hi; ++e)
        elems.push_back(e);
    if (hi < 32) return MkSet(elems);
    QByteArray bytes(hi / 8 + 1, '\0');
    for (int64_t e : elems)
        bytes[bytes.size() - 1 - e / 8] = static_cast<char>(bytes[bytes.size() - 1 - e / 8] | (1 << (e % 8)));
    return TextSet(bytes);
}

TScriptValue SetUnion(const TScriptValue& a, const TScriptValue& b) {
    return Combine(a, b, [](auto x, auto y) { return x | y; });
}

TScriptValue SetIntersection(const TScriptValue& a, const TScriptValue& b) {
    return Combine(a, b, [](auto x, auto y) { return x & y; });
}

TScriptValue SetDifference(const TScriptValue& a, const TScriptValue& b) {
    return Combine(a, b, [](auto x, auto y) { return x & ~y; });
}

bool SubSet(const TScriptValue& a, const TScriptValue& b) {
    // a is a subset when nothing of it is left after taking b away. A text result keeps its zero
    // bytes, so emptiness is tested by counting them, not by length.
    const TScriptValue rest = SetDifference(a, b);
    if (IsIntegerSet(rest)) return rest.AsInteger() == 0;
    const QByteArray r = SetBytes(rest);
    return r.count('\0') == r.size();
}

TScriptValue BufferToVariant(const uint8_t* buffer, int32_t size) {
    switch (size) {
    case 1:
        return TScriptValue(int64_t{buffer[0]});
    case 2:
        return TScriptValue(int64_t{buffer[0] | (buffer[1] << 8)});
    case 3:
        return TScriptValue(int64_t{buffer[0] | (buffer[1] << 8) | (buffer[2] << 16)});
    case 4:
        // Put together unsigned, then read as signed: four bytes of 0xFF give -1, the same integer
        // IntegerSet makes for a set of all 32 elements.
        return TScriptValue(static_cast<int64_t>(
            static_cast<int32_t>(uint32_t{buffer[0]} | (uint32_t{buffer[1]} << 8) |
                                 (uint32_t{buffer[2]} << 16) | (uint32_t{buffer[3]} << 24))));
    default: {
        QByteArray bytes(size, '\0');
        for (int32_t i = 0; i < size; ++i)
            bytes[i] = static_cast<char>(buffer[size - 1 - i]);
        return TextSet(bytes);
    }
    }
}

void VariantToBuffer(const TScriptValue& value, uint8_t* buffer, int32_t size) {
    if (value.Deref().Kind() == TScriptValue::vkText) {
        const QByteArray bytes = SetBytes(value);
        // Whichever is shorter sets the count: a longer text loses its leading bytes, and with a
        // shorter one the rest of the buffer keeps what it held.
        const qsizetype n = std::min<qsizetype>(size, bytes.size());
        // The text's last byte is the buffer's first.
        for (qsizetype i = 0; i < n; ++i)
            buffer[i] = static_cast<uint8_t>(bytes[bytes.size() - 1 - i]);
        return;
    }
    const auto n = static_cast<uint64_t>(value.AsInteger());
    // Any size other than 1 or 2 takes the low four bytes, cut to three for a size of 3; in a
    // larger buffer the bytes after the fourth are left as they were.
    const int32_t width = size == 1 ? 1 : size == 2 ? 2 : 4;
    // Never past the buffer, whatever its size.
    for (int32_t i = 0; i < width && i < size; ++i)
        buffer[i] = static_cast<uint8_t>(n >> (8 * i));
}
