// Interface methods that take an 8-bit text pointer which they only read (an action name,
// a filter, a parameter string): scripts call them with a string. The method gets a copy
// of the text in a buffer of its own, with room behind the text, so even a method that
// wrote where it should only read stays inside that buffer and never reaches the script's
// values. Methods that fill a caller's buffer are published only where their contract
// gives the buffer's capacity: they get a buffer of that capacity (TTextResult), and scripts
// get the text as a string.
#pragma once

#include <algorithm>

#include <QByteArray>

#include "rtl/scriptbindings/ScriptBindingFrame.h"

namespace script_bindings {

inline constexpr qsizetype cTextArgumentCapacity = 2048;

class TTextArgument {
public:
    explicit TTextArgument(const QString& text)
        : FBytes(text.toUtf8()) {
        FBytes.append(std::max<qsizetype>(cTextArgumentCapacity - FBytes.size(), 1), '\0');
    }
    char* Data() { return FBytes.data(); }

private:
    QByteArray FBytes;
};

// The buffer a method fills with a text of at most Capacity bytes, its terminating zero
// included. A guard as large lies behind it, so that a method writing a longer text still
// writes into this buffer only; such a text is an error, and no part of it reaches the
// script.
class TTextResult {
public:
    explicit TTextResult(qsizetype capacity)
        : FCapacity(capacity)
        , FBytes(2 * capacity, cGuardByte) {
        FBytes[0] = '\0';
    }
    char* Data() { return FBytes.data(); }
    // The text written, or EScriptError "<method>: ..." when it did not end inside the
    // capacity.
    QString Text(const QString& method) const {
        const qsizetype length = qstrnlen(FBytes.constData(), size_t(FCapacity));
        const bool guarded =
            std::all_of(FBytes.cbegin() + FCapacity, FBytes.cend(), [](char c) { return c == cGuardByte; });
        if (length >= FCapacity || !guarded)
            throw EScriptError(QStringLiteral("%1: the text is longer than its buffer of %2 bytes")
                                   .arg(method)
                                   .arg(FCapacity - 1));
        return QString::fromUtf8(FBytes.constData(), length);
    }

private:
    static constexpr char cGuardByte = '\x5A';
    qsizetype FCapacity;
    QByteArray FBytes;
};

// Publishes a method of I under name and slot whose script parameters are A (a QString
// where the method takes the text); call makes the call on the object's interface.
template <class I, class R, class... A, class F> void BindIntfCall(const char* name, int32_t slot, F call) {
    using namespace ScriptMarshalDetail;
    constexpr TGUID key = ScriptTypeKey<I>();
    TScriptSignature signature{
        ParamDescs<A...>(), ResultName<R>(), mkMethod, [call](TScriptable* self, TClass, TScriptArgs args) {
            I* intf = static_cast<I*>(SelfInterface(self, ScriptTypeKey<I>()));
            try {
                return CallWith<R, A...>([&](auto&&... a) -> decltype(auto) { return call(*intf, a...); },
                                         args);
            } catch (const ESafecallException& e) {
                RaiseStatusError(e);
            }
        }};
    const QString n = QString::fromLatin1(name);
    if (RegisterInterfaceMethod(ToUuid(key), n, std::move(signature), ccSafecall))
        NoteSlot(ToUuid(key), n, slot);
}

} // namespace script_bindings
