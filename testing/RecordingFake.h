// What the generated recording fakes do: each call is logged as "IFoo::Op(arg, ...)" and
// answered with a fixed value of its result type, so a test can tell that a call reached
// the operation with its arguments converted and its result came back.
#pragma once

#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "platform/DateTime.h"
#include "platform/Interfaces.h"
#include "platform/Set.h"

namespace testing_support {

template <class T> struct TIsSet : std::false_type {};
template <class E> struct TIsSet<TSet<E>> : std::true_type {};
template <class T> struct TIsInterfacePtr : std::false_type {};
template <class T> struct TIsInterfacePtr<InterfacePtr<T>> : std::true_type {};

template <class T> QString RecordedArg(const T& value) {
    if constexpr (std::is_same_v<T, QString>)
        return QLatin1Char('\'') + value + QLatin1Char('\'');
    else if constexpr (std::is_same_v<T, bool>)
        return value ? QStringLiteral("True") : QStringLiteral("False");
    else if constexpr (std::is_enum_v<T>)
        return QString::number(static_cast<int64_t>(value));
    else if constexpr (std::is_arithmetic_v<T>)
        return QString::number(value);
    else if constexpr (std::is_same_v<T, TDateTime>)
        return QString::number(value.Value);
    else if constexpr (std::is_pointer_v<T>)
        // An address is not the same from run to run: only whether it is one is logged.
        return value ? QStringLiteral("<address>") : QStringLiteral("nil");
    else if constexpr (std::is_same_v<T, QVariant>)
        return value.toString();
    else if constexpr (TIsSet<T>::value)
        return QStringLiteral("[%1]").arg(value.Bits());
    else if constexpr (TIsInterfacePtr<T>::value)
        return value ? QStringLiteral("<interface>") : QStringLiteral("nil");
    else if constexpr (requires { T::IsScriptRecord; })
        // A packed record: its bytes in hexadecimal, first to last.
        return QStringLiteral("{%1}").arg(
            QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(&value), sizeof(T)).toHex()));
    else
        return QStringLiteral("?");
}

template <class... A> void RecordCall(std::vector<QString>& calls, const char* operation, const A&... args) {
    QStringList texts{RecordedArg(args)...};
    calls.push_back(QString::fromLatin1(operation) + QLatin1Char('(') + texts.join(QStringLiteral(", ")) +
                    QLatin1Char(')'));
}

// The fixed answers: 7 for numbers and enumerations, True, 'result', the set {0}, nil interfaces.
template <class R> R RecordedResult(const std::vector<QString>&) {
    if constexpr (std::is_same_v<R, QString>)
        return QStringLiteral("result");
    else if constexpr (std::is_same_v<R, bool>)
        return true;
    else if constexpr (std::is_arithmetic_v<R> || std::is_enum_v<R>)
        return static_cast<R>(7);
    else if constexpr (std::is_same_v<R, TDateTime>)
        return TDateTime(7.0);
    else if constexpr (std::is_same_v<R, QVariant>)
        return QVariant(7);
    else if constexpr (TIsSet<R>::value)
        return R::FromBits(1);
    else if constexpr (requires { R::IsScriptRecord; } && !std::is_trivially_copyable_v<R>)
        // A record holding counted references: its numbers zero, its references nil.
        return R{};
    else if constexpr (requires { R::IsScriptRecord; }) {
        // A packed record whose bytes count 1, 2, 3 ... from its first.
        R r{};
        auto* bytes = reinterpret_cast<unsigned char*>(&r);
        for (size_t i = 0; i < sizeof(R); ++i)
            bytes[i] = static_cast<unsigned char>(i + 1);
        return r;
    } else
        return R{};
}

// A new recorder of an interface, as the interface (one reference) and its call log.
struct TNewRecorder {
    InterfacePtr<IInterface> Object;
    std::vector<QString>* Calls = nullptr;
};

struct TRecorderEntry {
    TGUID IID;
    const char* Name;
    std::function<TNewRecorder()> Make;
};

// The call log of a recording fake whose inherited operations are recorded by layers of
// their own (the generated <Ancestor>RecorderOps), which sit above it and log into it.
template <class TStub> class TRecorderLog : public TStub {
public:
    std::vector<QString> Calls;

protected:
    ~TRecorderLog() = default;
};

template <class I, class TRecorder> TNewRecorder MakeRecorder() {
    auto* recorder = new TInterfacedObject<TRecorder>;
    TNewRecorder made;
    made.Object = InterfacePtr<IInterface>(platform_detail::AsIInterface(static_cast<I*>(recorder)));
    made.Calls = &recorder->Calls;
    return made;
}

} // namespace testing_support
