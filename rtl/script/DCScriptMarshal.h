// Adapters made from C++ signatures: each parameter type says how a script value becomes
// the native value and how the native value comes back. A non-const reference parameter is
// a var parameter: when the script passed a variable by reference, the new value is written
// back to it after the call. Arguments arrive last first and are converted first to last.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include <QString>

#include "platform/DateTime.h"
#include "rtl/script/DCScriptRegistry.h"

// Objects in values: the one wrapper of the object (Null for nullptr), and back.
TScriptValue ObjectToVariant(TScriptable* object);
// The wrapper made for a new object owns it: the object dies with the last script reference.
TScriptValue OwnedObjectToVariant(std::unique_ptr<TScriptable> object);
// nullptr for Null, Empty and objects that no wrapper of this process stands for.
TScriptable* VariantToObject(const TScriptValue& value);

template <class T, class Enable = void> struct TScriptType;

namespace ScriptMarshalDetail {

template <class T> T CheckedInteger(const TScriptValue& v, const char* typeName) {
    const int64_t n = v.AsInteger();
    if (n < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
        (n > 0 && static_cast<uint64_t>(n) > static_cast<uint64_t>(std::numeric_limits<T>::max())))
        throw EScriptError(
            QStringLiteral("%1 is out of the range of %2").arg(n).arg(QLatin1String(typeName)));
    return static_cast<T>(n);
}

// The code of a text's first character (0 for an empty text), or the integer.
inline int64_t CharOrInteger(const TScriptValue& v) {
    if (v.Deref().Kind() == TScriptValue::vkText) {
        const QString t = v.AsText();
        return t.isEmpty() ? 0 : t.at(0).unicode();
    }
    return v.AsInteger();
}

} // namespace ScriptMarshalDetail

#define RACKMERE_SCRIPT_INTEGER(T, Name, Size)                                                               \
    template <> struct TScriptType<T> {                                                                      \
        static constexpr const char* Name_ = Name;                                                           \
        static constexpr int32_t Size_ = Size;                                                               \
        static T FromValue(const TScriptValue& v) {                                                          \
            return ScriptMarshalDetail::CheckedInteger<T>(v, Name);                                          \
        }                                                                                                    \
        static TScriptValue ToValue(T v) { return TScriptValue(static_cast<int64_t>(v)); }                   \
    };
RACKMERE_SCRIPT_INTEGER(int8_t, "ShortInt", 1)
RACKMERE_SCRIPT_INTEGER(int16_t, "SmallInt", 2)
RACKMERE_SCRIPT_INTEGER(uint16_t, "Word", 2)
RACKMERE_SCRIPT_INTEGER(int32_t, "Integer", 4)
RACKMERE_SCRIPT_INTEGER(int64_t, "Int64", 8)
#undef RACKMERE_SCRIPT_INTEGER

// Byte: a text gives its first character's code.
template <> struct TScriptType<uint8_t> {
    static constexpr const char* Name_ = "Byte";
    static constexpr int32_t Size_ = 1;
    static uint8_t FromValue(const TScriptValue& v) {
        return ScriptMarshalDetail::CheckedInteger<uint8_t>(
            TScriptValue(ScriptMarshalDetail::CharOrInteger(v)), Name_);
    }
    static TScriptValue ToValue(uint8_t v) { return TScriptValue(int64_t{v}); }
};

// Unsigned 32-bit: a text is read as a decimal number; values above 2^31 stay positive.
template <> struct TScriptType<uint32_t> {
    static constexpr const char* Name_ = "Cardinal";
    static constexpr int32_t Size_ = 4;
    static uint32_t FromValue(const TScriptValue& v) {
        return ScriptMarshalDetail::CheckedInteger<uint32_t>(v, Name_);
    }
    static TScriptValue ToValue(uint32_t v) { return TScriptValue(int64_t{v}); }
};

// A window handle (HWND, pointer-sized): a number, as a script holds any.
template <> struct TScriptType<uintptr_t> {
    static constexpr const char* Name_ = "HWND";
    static constexpr int32_t Size_ = 8;
    static uintptr_t FromValue(const TScriptValue& v) {
        return ScriptMarshalDetail::CheckedInteger<uintptr_t>(v, Name_);
    }
    static TScriptValue ToValue(uintptr_t v) { return TScriptValue(static_cast<int64_t>(v)); }
};

// A Boolean from a text reads the text ("False", "0"), not its first character.
template <> struct TScriptType<bool> {
    static constexpr const char* Name_ = "Boolean";
    static constexpr int32_t Size_ = 1;
    static bool FromValue(const TScriptValue& v) { return v.AsBoolean(); }
    static TScriptValue ToValue(bool v) { return TScriptValue(v); }
};

template <> struct TScriptType<double> {
    static constexpr const char* Name_ = "Double";
    static constexpr int32_t Size_ = 8;
    static double FromValue(const TScriptValue& v) { return v.AsReal(); }
    static TScriptValue ToValue(double v) { return TScriptValue(v); }
};

// A date and time crosses as its days since 1899-12-30, the number scripts' own dates are.
template <> struct TScriptType<TDateTime> {
    static constexpr const char* Name_ = "Double";
    static constexpr int32_t Size_ = 8;
    static TDateTime FromValue(const TScriptValue& v) { return TDateTime(v.AsReal()); }
    static TScriptValue ToValue(TDateTime v) { return TScriptValue(v.Value); }
};

template <> struct TScriptType<float> {
    static constexpr const char* Name_ = "Single";
    static constexpr int32_t Size_ = 4;
    static float FromValue(const TScriptValue& v) { return static_cast<float>(v.AsReal()); }
    static TScriptValue ToValue(float v) { return TScriptValue(static_cast<double>(v)); }
};

// A wide character: a text gives its first character.
template <> struct TScriptType<QChar> {
    static constexpr const char* Name_ = "WideChar";
    static constexpr int32_t Size_ = 2;
    static QChar FromValue(const TScriptValue& v) {
        return QChar(ScriptMarshalDetail::CheckedInteger<uint16_t>(
            TScriptValue(ScriptMarshalDetail::CharOrInteger(v)), Name_));
    }
    static TScriptValue ToValue(QChar v) { return TScriptValue(QString(v)); }
};

template <> struct TScriptType<QString> {
    static constexpr const char* Name_ = "string";
    static constexpr int32_t Size_ = 4;
    static QString FromValue(const TScriptValue& v) { return v.AsText(); }
    static TScriptValue ToValue(const QString& v) { return TScriptValue(v); }
};

// A Variant parameter passes the value as it is.
template <> struct TScriptType<TScriptValue> {
    static constexpr const char* Name_ = "Variant";
    static constexpr int32_t Size_ = 16;
    static TScriptValue FromValue(const TScriptValue& v) { return v.Deref(); }
    static TScriptValue ToValue(const TScriptValue& v) { return v.Deref(); }
};

template <> struct TScriptType<TScriptObjectPtr> {
    static constexpr const char* Name_ = "IDispatch";
    static constexpr int32_t Size_ = 4;
    static TScriptObjectPtr FromValue(const TScriptValue& v) { return v.AsObject(); }
    static TScriptValue ToValue(const TScriptObjectPtr& v) { return TScriptValue(v); }
};

// An object of a scriptable class: its wrapper, and back; nullptr for Null or a value of
// another class.
template <class T> struct TScriptType<T*, std::enable_if_t<std::is_base_of_v<TScriptable, T>>> {
    static constexpr const char* Name_ = "TObject";
    static constexpr int32_t Size_ = 4;
    static T* FromValue(const TScriptValue& v) { return dynamic_cast<T*>(VariantToObject(v)); }
    static TScriptValue ToValue(T* v) { return ObjectToVariant(v); }
};

// A new object handed to scripts: its wrapper owns it.
template <class T>
struct TScriptType<std::unique_ptr<T>, std::enable_if_t<std::is_base_of_v<TScriptable, T>>> {
    static constexpr const char* Name_ = "TObject";
    static constexpr int32_t Size_ = 4;
    static TScriptValue ToValue(std::unique_ptr<T> v) { return OwnedObjectToVariant(std::move(v)); }
};

// An open array: the script passes an array value, each element converted.
template <class T> struct TScriptType<std::vector<T>> {
    static constexpr const char* Name_ = "array of";
    static constexpr int32_t Size_ = 8;
    static std::vector<T> FromValue(const TScriptValue& v) {
        std::vector<T> out;
        for (const TScriptValue& e : v.AsArray())
            out.push_back(TScriptType<T>::FromValue(e));
        return out;
    }
    static TScriptValue ToValue(const std::vector<T>& v) {
        TScriptArray out;
        out.reserve(v.size());
        for (const T& e : v)
            out.push_back(TScriptType<T>::ToValue(e));
        return TScriptValue(std::move(out));
    }
};

namespace ScriptMarshalDetail {

template <class A> using TBase = std::remove_cvref_t<A>;

template <class A>
inline constexpr bool IsVarParam =
    std::is_lvalue_reference_v<A> && !std::is_const_v<std::remove_reference_t<A>>;

template <class... A> std::vector<TParamDesc> ParamDescs() {
    return {TParamDesc{QString::fromLatin1(TScriptType<TBase<A>>::Name_), TScriptType<TBase<A>>::Size_,
                       IsVarParam<A> || std::is_same_v<TBase<A>, TScriptValue>,
                       std::is_const_v<std::remove_reference_t<A>>}...};
}

template <class R> QString ResultName() {
    if constexpr (std::is_void_v<R>)
        return QString();
    else
        return QString::fromLatin1(TScriptType<TBase<R>>::Name_);
}

template <class A> void WriteBack(const TScriptValue& arg, const TBase<A>& local) {
    if constexpr (IsVarParam<A>)
        if (std::shared_ptr<TScriptValue> target = arg.RefTarget())
            *target = TScriptType<TBase<A>>::ToValue(local);
}

inline void CheckCount(TScriptArgs args, size_t n) {
    if (args.size() != n)
        throw EScriptError(QStringLiteral("%1 arguments expected, %2 given").arg(n).arg(args.size()));
}

// Converts the arguments first to last, calls, converts the result and writes var
// parameters back.
template <class R, class... A, class Call> TScriptValue CallWith(Call&& call, TScriptArgs args) {
    constexpr size_t n = sizeof...(A);
    CheckCount(args, n);
    return [&]<size_t... I>(std::index_sequence<I...>) {
        std::tuple<TBase<A>...> locals{TScriptType<TBase<A>>::FromValue(args[n - 1 - I])...};
        TScriptValue result;
        if constexpr (std::is_void_v<R>)
            call(std::get<I>(locals)...);
        else
            result = TScriptType<TBase<R>>::ToValue(call(std::get<I>(locals)...));
        (WriteBack<A>(args[n - 1 - I], std::get<I>(locals)), ...);
        return result;
    }
    (std::index_sequence_for<A...>{});
}

template <class C> C* SelfAs(TScriptable* self) {
    C* object = dynamic_cast<C*>(self);
    if (!object) throw EScriptError(QStringLiteral("The method needs an object of its class"));
    return object;
}

// The integer types a direct call passes without conversion.
template <class T>
constexpr bool cDirectInteger =
    std::is_same_v<T, int8_t> || std::is_same_v<T, int16_t> || std::is_same_v<T, uint16_t> ||
    std::is_same_v<T, int32_t> || std::is_same_v<T, int64_t>;

// The direct form of a routine that cannot fail, on integers held directly and in range;
// any other argument goes to the adapter, which converts it or names the error.
template <class R, class... A>
bool DirectIntegerCall(void (*target)(), const TScriptValue* const* args, int32_t count,
                       TScriptValue& result) {
    constexpr size_t n = sizeof...(A);
    if (count != static_cast<int32_t>(n)) return false;
    int64_t values[n > 0 ? n : 1];
    for (size_t k = 0; k < n; ++k) {
        // By-value parameters: a variable passed by reference gives its value.
        const int64_t* v = args[k]->Deref().IntegerPtr();
        if (!v) return false;
        values[k] = *v;
    }
    const bool inRange = [&]<size_t... I>(std::index_sequence<I...>) {
        return ((values[I] >= static_cast<int64_t>(std::numeric_limits<A>::min()) &&
                 values[I] <= static_cast<int64_t>(std::numeric_limits<A>::max())) &&
                ...);
    }
    (std::index_sequence_for<A...>{});
    if (!inRange) return false;
    const auto f = reinterpret_cast<R (*)(A...) noexcept>(target);
    const R r = [&]<size_t... I>(std::index_sequence<I...>) {
        return f(static_cast<A>(values[I])...);
    }
    (std::index_sequence_for<A...>{});
    result.SetInteger(static_cast<int64_t>(r));
    return true;
}

// The types a plain direct call passes as the script holds them: integers in range, reals
// (an integer too), Booleans and texts, each by value or const reference; the same types
// and none as results.
template <class T>
constexpr bool cDirectPlain =
    cDirectInteger<T> || std::is_same_v<T, uint8_t> || std::is_same_v<T, uint32_t> ||
    std::is_same_v<T, bool> || std::is_same_v<T, double> || std::is_same_v<T, QString>;
template <class A>
constexpr bool cDirectParam = cDirectPlain<TBase<A>> &&
                              (!std::is_reference_v<A> || std::is_const_v<std::remove_reference_t<A>>);
template <class R> constexpr bool cDirectResult = std::is_void_v<R> || cDirectPlain<TBase<R>>;

// One argument as the script holds it, or false for any other kind (the adapter converts
// it then, or names the error).
template <class T> bool DirectArg(const TScriptValue& v, T& out) {
    if constexpr (std::is_same_v<T, QString>) {
        const QString* text = v.TextPtr();
        if (!text) return false;
        out = *text;
        return true;
    } else if constexpr (std::is_same_v<T, bool>) {
        if (v.Kind() != TScriptValue::vkBoolean) return false;
        out = v.AsBoolean();
        return true;
    } else if constexpr (std::is_same_v<T, double>) {
        if (const int64_t* i = v.IntegerPtr()) {
            out = static_cast<double>(*i);
            return true;
        }
        if (v.Kind() != TScriptValue::vkReal) return false;
        out = v.AsReal();
        return true;
    } else {
        const int64_t* i = v.IntegerPtr();
        if (!i || *i < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
            *i > static_cast<int64_t>(std::numeric_limits<T>::max()))
            return false;
        out = static_cast<T>(*i);
        return true;
    }
}

template <class R> void DirectResult(R&& r, TScriptValue& result) {
    using T = TBase<R>;
    if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, double>)
        result = TScriptValue(r);
    else if constexpr (std::is_same_v<T, QString>)
        result = TScriptValue(QString(std::forward<R>(r)));
    else
        result.SetInteger(static_cast<int64_t>(r));
}

// The direct form of a routine of plain types: the arguments are read where they lie and
// the routine is called without the adapter's argument list. The routine may raise: the
// caller reports that as the adapter's failure would be.
template <class R, class... A>
bool DirectPlainCall(void (*target)(), const TScriptValue* const* args, int32_t count, TScriptValue& result) {
    constexpr size_t n = sizeof...(A);
    if (count != static_cast<int32_t>(n)) return false;
    const auto f = reinterpret_cast<R (*)(A...)>(target);
    return [&]<size_t... I>(std::index_sequence<I...>) {
        std::tuple<TBase<A>...> locals;
        // By-value parameters: a variable passed by reference gives its value.
        if (!(DirectArg(args[I]->Deref(), std::get<I>(locals)) && ...)) return false;
        if constexpr (std::is_void_v<R>) {
            f(std::get<I>(locals)...);
            result.Clear();
        } else {
            DirectResult(f(std::get<I>(locals)...), result);
        }
        return true;
    }
    (std::index_sequence_for<A...>{});
}

} // namespace ScriptMarshalDetail

// A global routine (kind 0). On plain arguments and result it also has a direct form, which
// warm call sites run without the adapter.
template <class R, class... A> TScriptSignature ScriptRoutine(R (*f)(A...)) {
    using namespace ScriptMarshalDetail;
    TScriptSignature signature{
        ParamDescs<A...>(), ResultName<R>(), mkRoutine,
        [f](TScriptable*, TClass, TScriptArgs args) { return CallWith<R, A...>(f, args); }};
    if constexpr (cDirectResult<R> && (cDirectParam<A> && ...)) {
        signature.DirectCall = &DirectPlainCall<R, A...>;
        signature.DirectTarget = reinterpret_cast<void (*)()>(f);
    }
    return signature;
}

// A global routine that cannot fail: on integer arguments and result it also has a direct
// form, which warm call sites run without the adapter.
template <class R, class... A> TScriptSignature ScriptRoutine(R (*f)(A...) noexcept) {
    using namespace ScriptMarshalDetail;
    TScriptSignature signature{
        ParamDescs<A...>(), ResultName<R>(), mkRoutine,
        [f](TScriptable*, TClass, TScriptArgs args) { return CallWith<R, A...>(f, args); }};
    if constexpr (cDirectInteger<R> && (cDirectInteger<A> && ...)) {
        signature.DirectCall = &DirectIntegerCall<R, A...>;
        signature.DirectTarget = reinterpret_cast<void (*)()>(f);
    }
    return signature;
}

// A method of the object (kind 1); C is the class or interface that declares it.
template <class C, class R, class... A> TScriptSignature ScriptMethod(R (C::*m)(A...)) {
    using namespace ScriptMarshalDetail;
    return {ParamDescs<A...>(), ResultName<R>(), mkMethod, [m](TScriptable* self, TClass, TScriptArgs args) {
                C* object = SelfAs<C>(self);
                return CallWith<R, A...>([&](auto&&... a) -> decltype(auto) { return (object->*m)(a...); },
                                         args);
            }};
}

template <class C, class R, class... A> TScriptSignature ScriptMethod(R (C::*m)(A...) const) {
    using namespace ScriptMarshalDetail;
    return {ParamDescs<A...>(), ResultName<R>(), mkMethod, [m](TScriptable* self, TClass, TScriptArgs args) {
                const C* object = SelfAs<C>(self);
                return CallWith<R, A...>([&](auto&&... a) -> decltype(auto) { return (object->*m)(a...); },
                                         args);
            }};
}

// A class method (kind 2): receives the class of the object or of the class reference.
template <class R, class... A> TScriptSignature ScriptClassMethod(R (*f)(TClass, A...)) {
    using namespace ScriptMarshalDetail;
    return {ParamDescs<A...>(), ResultName<R>(), mkClassMethod,
            [f](TScriptable*, TClass cls, TScriptArgs args) {
                return CallWith<R, A...>([&](auto&&... a) -> decltype(auto) { return f(cls, a...); }, args);
            }};
}

// A constructor (kind 3): a new T owned by its wrapper.
template <class T, class... A> TScriptSignature ScriptConstructor() {
    using namespace ScriptMarshalDetail;
    return {ParamDescs<A...>(), QStringLiteral("TObject"), mkConstructor,
            [](TScriptable*, TClass, TScriptArgs args) {
                return CallWith<std::unique_ptr<T>, A...>(
                    [](auto&&... a) { return std::make_unique<T>(a...); }, args);
            }};
}

// A routine taking any number of arguments (kind 5), last first as given.
inline TScriptSignature ScriptVariadic(TScriptAdapter adapter) {
    return {{}, QStringLiteral("Variant"), mkVariadic, std::move(adapter)};
}

// Reader and writer of a member variable, for a registered field or record member.
template <class C, class T> TFieldInfo ScriptField(T C::*member) {
    using namespace ScriptMarshalDetail;
    TFieldInfo f;
    f.TypeName = QString::fromLatin1(TScriptType<T>::Name_);
    f.Getter = [member](TScriptable* self, TClass, TScriptArgs args) {
        CheckCount(args, 0);
        return TScriptType<T>::ToValue(SelfAs<C>(self)->*member);
    };
    f.Setter = [member](TScriptable* self, TClass, TScriptArgs args) {
        CheckCount(args, 1);
        SelfAs<C>(self)->*member = TScriptType<T>::FromValue(args[0]);
        return TScriptValue();
    };
    return f;
}

// The set routines of every language, registered as global routines.
void RegisterSetRoutines();
