// The one value type of the interpreter: what scripts hold in variables, pass as
// arguments and get back as results. Objects travel as counted references to an
// IScriptObject, never as addresses; a by-reference value points to a script variable so
// that a var parameter can be written back.
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <variant>
#include <vector>

#include <QString>

#include "platform/Exception.h"

// A value that cannot be converted to the type asked for, a bad argument count or type.
RACKMERE_DECLARE_EXCEPTION(EScriptError, Exception)
// Failures that scripts know by the run-time library's class names: the source of the error
// a script's box shows and ExceptionMessage reads. Each is a script error to the code that
// catches one.
RACKMERE_DECLARE_EXCEPTION(EVariantTypeCastError, EScriptError)
RACKMERE_DECLARE_EXCEPTION(EStringListError, EScriptError)
RACKMERE_DECLARE_EXCEPTION(ERangeError, EScriptError)
RACKMERE_DECLARE_EXCEPTION(EInvalidOp, EScriptError)
RACKMERE_DECLARE_EXCEPTION(EOutOfMemory, EScriptError)
RACKMERE_DECLARE_EXCEPTION(EInvalidPointer, EScriptError)

class IScriptObject;
using TScriptObjectPtr = std::shared_ptr<IScriptObject>;
class TScriptValue;
using TScriptArray = std::vector<TScriptValue>;

// Lets the values of items go, leaving items empty. An array that holds an array that
// holds an array (a list a script built, a chain of objects each holding the next) is let
// go by a recursion as deep as the list; near the end of the thread's stack the items
// wait, and are let go one after another from higher up the stack.
void ReleaseScriptItems(TScriptArray& items) noexcept;

// The allocator of the arrays that values hold: it lets an array's items go as
// ReleaseScriptItems does.
template <class T> struct TScriptArrayAllocator {
    using value_type = T;
    TScriptArrayAllocator() = default;
    template <class U> TScriptArrayAllocator(const TScriptArrayAllocator<U>&) noexcept {}
    T* allocate(size_t n) { return std::allocator<T>().allocate(n); }
    void deallocate(T* p, size_t n) noexcept { std::allocator<T>().deallocate(p, n); }
    template <class U> void destroy(U* p) noexcept {
        if constexpr (std::is_same_v<U, TScriptArray>) ReleaseScriptItems(*p);
        p->~U();
    }
    template <class U> bool operator==(const TScriptArrayAllocator<U>&) const noexcept { return true; }
};

class TScriptValue {
public:
    enum TKind : int32_t { vkEmpty, vkNull, vkBoolean, vkInteger, vkReal, vkText, vkObject, vkArray, vkRef };
    // A date (VBScript's Date subtype): days since 30 December 1899, the fraction the time.
    // It is a real to every reader but those that ask IsDate.
    struct TDate {
        double Days = 0;
        bool operator==(const TDate&) const = default;
    };
    // VBScript's numeric subtypes (their Automation type numbers) that an integer or a real
    // may carry; a value made of a plain number carries none, and its subtype follows from
    // its size. Every reader but Subtype takes such a value as the integer or real it holds.
    enum TSubtype : uint8_t {
        stNone = 0,
        stInteger = 2,
        stLong = 3,
        stSingle = 4,
        stCurrency = 6,
        stByte = 17
    };
    struct TTypedInteger {
        int64_t Value = 0;
        TSubtype Sub = stNone;
        bool operator==(const TTypedInteger& o) const { return Value == o.Value; }
    };
    struct TTypedReal {
        double Value = 0;
        TSubtype Sub = stNone;
        bool operator==(const TTypedReal& o) const { return Value == o.Value; }
    };
    // VBScript's Currency: a whole number of ten-thousandths, exact over its whole range.
    struct TCurrency {
        int64_t Scaled = 0;
        bool operator==(const TCurrency&) const = default;
    };
    // Null; an object reference to no object ("Nothing" to VBScript) is a Null that knows it
    // was one, so that every other reader keeps taking it as Null.
    struct TNull {
        bool Nothing = false;
        bool operator==(const TNull&) const { return true; }
    };

    TScriptValue() = default;
    TScriptValue(const TScriptValue&) = default;
    TScriptValue(TScriptValue&&) noexcept = default;
    // Values that own nothing (Empty, Null, booleans, integers, reals) are copied over one
    // another without the general variant assignment, which the interpreter's stack and
    // frames do on every call.
    TScriptValue& operator=(const TScriptValue& other) {
        if (IsPlain() && other.IsPlain())
            SetPlain(other);
        else
            FData = other.FData;
        return *this;
    }
    TScriptValue& operator=(TScriptValue&& other) noexcept {
        if (IsPlain() && other.IsPlain())
            SetPlain(other);
        else
            FData = std::move(other.FData);
        return *this;
    }
    TScriptValue(bool v)
        : FData(v) {}
    TScriptValue(int32_t v)
        : FData(int64_t{v}) {}
    TScriptValue(uint32_t v)
        : FData(int64_t{v}) {}
    TScriptValue(int64_t v)
        : FData(v) {}
    TScriptValue(double v)
        : FData(v) {}
    TScriptValue(QString v)
        : FData(std::move(v)) {}
    TScriptValue(const char* v)
        : FData(QString::fromUtf8(v)) {}
    TScriptValue(TScriptObjectPtr v);
    TScriptValue(TScriptArray v)
        : FData(std::allocate_shared<TScriptArray>(TScriptArrayAllocator<TScriptArray>(), std::move(v))) {}

    static TScriptValue Null() {
        TScriptValue v;
        v.FData = TNull{};
        return v;
    }
    static TScriptValue Date(double days) {
        TScriptValue v;
        v.FData = TDate{days};
        return v;
    }
    // An Integer, Long or Byte (stInteger, stLong, stByte); a Single (stSingle). The caller
    // keeps the value within the subtype's range. A Currency is made by Currency.
    static TScriptValue Typed(int64_t v, TSubtype sub) {
        TScriptValue r;
        r.FData = TTypedInteger{v, sub};
        return r;
    }
    static TScriptValue Typed(double v, TSubtype sub) {
        TScriptValue r;
        r.FData = TTypedReal{v, sub};
        return r;
    }
    // A Currency of scaled ten-thousandths (12345 is 1.2345).
    static TScriptValue Currency(int64_t scaled) {
        TScriptValue r;
        r.FData = TCurrency{scaled};
        return r;
    }
    // A Currency's ten-thousandths; nullptr for any other value (not looked through
    // references).
    const int64_t* CurrencyPtr() const {
        const TCurrency* c = std::get_if<TCurrency>(&FData);
        return c ? &c->Scaled : nullptr;
    }
    // The subtype the value carries, stNone for any other value (not looked through
    // references).
    TSubtype Subtype() const {
        if (const auto* i = std::get_if<TTypedInteger>(&FData)) return i->Sub;
        if (const auto* r = std::get_if<TTypedReal>(&FData)) return r->Sub;
        if (FData.index() == cCurrencyIndex) return stCurrency;
        return stNone;
    }
    // The reference to no object: Null to every reader but those that ask IsNothing.
    static TScriptValue Nothing() {
        TScriptValue v;
        v.FData = TNull{true};
        return v;
    }
    // A value that stands for the variable target: writes through it reach the variable.
    static TScriptValue Ref(std::shared_ptr<TScriptValue> target);

    TKind Kind() const {
        static constexpr TKind kinds[] = {vkEmpty, vkNull, vkBoolean, vkInteger, vkReal, vkText, vkObject,
                                          vkArray, vkRef,  vkReal,    vkInteger, vkReal, vkReal};
        return kinds[FData.index()];
    }
    bool IsDate() const { return FData.index() == cDateIndex; }
    bool IsEmpty() const { return Kind() == vkEmpty; }
    bool IsNull() const { return Kind() == vkNull; }
    bool IsNothing() const {
        const TNull* n = std::get_if<TNull>(&FData);
        return n && n->Nothing;
    }
    bool IsRef() const { return Kind() == vkRef; }
    // nil as each language writes it: Empty, Null (VBScript's Nothing) or DelphiScript's 0.
    bool IsNil() const { return IsEmpty() || IsNull() || (Kind() == vkInteger && AsInteger() == 0); }
    // Owns nothing: Empty, Null, a boolean, an integer or a real.
    bool IsPlain() const { return Kind() <= vkReal; }
    // Empty again.
    void Clear() {
        if (IsPlain())
            ::new (&FData) TData();
        else
            FData = std::monostate{};
    }
    // Holds the integer v, in place whatever it held before.
    void SetInteger(int64_t v) {
        if (IsPlain())
            ::new (&FData) TData(std::in_place_index<vkInteger>, v);
        else
            FData = v;
    }

    // The innermost value behind any chain of references. Most values are no reference,
    // so that case stays inline.
    const TScriptValue& Deref() const { return IsRef() ? DerefChain() : *this; }
    TScriptValue& Deref() { return IsRef() ? const_cast<TScriptValue&>(DerefChain()) : *this; }
    // The variable a by-reference value stands for, or nullptr.
    std::shared_ptr<TScriptValue> RefTarget() const;

    // Conversions raise EScriptError when the value has no such form.
    bool AsBoolean() const;
    int64_t AsInteger() const;
    double AsReal() const;
    QString AsText() const;
    // nullptr for Null and Empty; EScriptError for other kinds.
    TScriptObjectPtr AsObject() const;
    // The elements of an array value; EScriptError for other kinds.
    const TScriptArray& AsArray() const;

    // In-place access for interpreters' fast paths: nullptr when the value (not looked
    // through references) is of another kind.
    int64_t* IntegerPtr() { return std::get_if<int64_t>(&FData); }
    const int64_t* IntegerPtr() const { return std::get_if<int64_t>(&FData); }
    QString* TextPtr() { return std::get_if<QString>(&FData); }
    const QString* TextPtr() const { return std::get_if<QString>(&FData); }
    // The elements of an array value for writing; an array shared with another value is
    // copied first, so arrays keep value semantics. nullptr for other kinds.
    TScriptArray* MutableArray();

    // Same kind and same value; objects compare by identity.
    bool operator==(const TScriptValue& other) const;

private:
    using TData = std::variant<std::monostate, TNull, bool, int64_t, double, QString, TScriptObjectPtr,
                               std::shared_ptr<TScriptArray>, std::shared_ptr<TScriptValue>, TDate,
                               TTypedInteger, TTypedReal, TCurrency>;
    static constexpr size_t cDateIndex = 9;
    static constexpr size_t cTypedIntegerIndex = 10;
    static constexpr size_t cTypedRealIndex = 11;
    static constexpr size_t cCurrencyIndex = 12;
    // A real's value: plain, a date, of a subtype or a Currency.
    double RealOf() const {
        if (const double* d = std::get_if<double>(&FData)) return *d;
        if (const TDate* d = std::get_if<TDate>(&FData)) return d->Days;
        if (const TCurrency* c = std::get_if<TCurrency>(&FData))
            return static_cast<double>(c->Scaled) / 10000.0;
        return std::get_if<TTypedReal>(&FData)->Value;
    }
    // An integer's value, plain or of a subtype.
    int64_t IntegerOf() const {
        if (const int64_t* i = std::get_if<int64_t>(&FData)) return *i;
        return std::get_if<TTypedInteger>(&FData)->Value;
    }
    const TScriptValue& DerefChain() const;
    // Both this and other are plain: the held value has no destructor to run, so the
    // storage is built anew over it.
    void SetPlain(const TScriptValue& other) {
        // Read before building: other may be this very value.
        switch (other.Kind()) {
        case vkNull: {
            const TNull n = *std::get_if<TNull>(&other.FData);
            ::new (&FData) TData(std::in_place_index<vkNull>, n);
            break;
        }
        case vkBoolean: {
            const bool b = *std::get_if<bool>(&other.FData);
            ::new (&FData) TData(std::in_place_index<vkBoolean>, b);
            break;
        }
        case vkInteger: {
            if (const auto* t = std::get_if<TTypedInteger>(&other.FData)) {
                const TTypedInteger v = *t;
                ::new (&FData) TData(std::in_place_index<cTypedIntegerIndex>, v);
                break;
            }
            const int64_t i = *std::get_if<int64_t>(&other.FData);
            ::new (&FData) TData(std::in_place_index<vkInteger>, i);
            break;
        }
        case vkReal: {
            if (const auto* t = std::get_if<TTypedReal>(&other.FData)) {
                const TTypedReal v = *t;
                ::new (&FData) TData(std::in_place_index<cTypedRealIndex>, v);
                break;
            }
            if (const auto* c = std::get_if<TCurrency>(&other.FData)) {
                const TCurrency v = *c;
                ::new (&FData) TData(std::in_place_index<cCurrencyIndex>, v);
                break;
            }
            const double d = other.RealOf();
            if (other.IsDate())
                ::new (&FData) TData(std::in_place_index<cDateIndex>, TDate{d});
            else
                ::new (&FData) TData(std::in_place_index<vkReal>, d);
            break;
        }
        default:
            ::new (&FData) TData();
            break;
        }
    }
    TData FData;
};

// A Currency's ten-thousandths as VBScript shows them: the digits to the last that is not
// zero ("1.5", "-0.0001", "3").
QString CurrencyText(int64_t scaled);
// A Currency's ten-thousandths to the nearest whole number, halves to the even one.
int64_t CurrencyRounded(int64_t scaled);

// Short name of a kind, for messages.
QString ScriptKindName(TScriptValue::TKind kind);

// Sets in values: a set whose elements are all below 32 is an integer with bit e for
// element e; a larger set is a text of highest div 8 + 1 byte characters (0..255), whose
// last character holds elements 0..7 and earlier characters the higher ones. Every
// routine accepts both forms mixed.
bool InSet(int64_t elem, const TScriptValue& set);
TScriptValue MkSet(const std::vector<int64_t>& elems);
TScriptValue MkSetRange(int64_t lo, int64_t hi);
TScriptValue SetUnion(const TScriptValue& a, const TScriptValue& b);
TScriptValue SetIntersection(const TScriptValue& a, const TScriptValue& b);
TScriptValue SetDifference(const TScriptValue& a, const TScriptValue& b);
bool SubSet(const TScriptValue& a, const TScriptValue& b);

// Native little-endian buffers of the given size: 1, 2, 3 and 4 bytes give unsigned,
// unsigned, unsigned and signed integers; other sizes a text of the bytes in reverse order.
TScriptValue BufferToVariant(const uint8_t* buffer, int32_t size);
// A text is copied in reverse byte order (at most size bytes); other values are stored
// as an integer of 1, 2 or 4 bytes.
void VariantToBuffer(const TScriptValue& value, uint8_t* buffer, int32_t size);
