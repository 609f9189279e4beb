// Shapes of published control settings that several registration units of script forms
// share: an enumeration whose values outside its members are refused, and a set that a form
// file writes as [a, b] and a script as a number or an array of members.
#pragma once

#include <cstdint>
#include <functional>

#include <QString>
#include <QStringList>

#include "rtl/script/DCComponents.h"
#include "rtl/script/DCScriptValue.h"

namespace xp_reg {

template <class W>
void EnumProperty(TClass Class, const char* Name, const char* Type, const QStringList& Members,
                  std::function<int(W*)> Get, std::function<void(W*, int)> Set) {
    RegisterEnumType(QString::fromLatin1(Type), Members);
    const int count = int(Members.size());
    PublishProperty<W, int32_t>(
        Class, QString::fromLatin1(Name), QString::fromLatin1(Type), [Get](W* w) { return int32_t(Get(w)); },
        [Set, count, Name](W* w, int32_t v) {
            if (v < 0 || v >= count)
                throw EScriptError(QStringLiteral("Invalid value %1 of %2").arg(v).arg(QLatin1String(Name)));
            Set(w, v);
        });
}

// The set's members are those of an enumeration type registered beforehand, Highest its last
// ordinal.
template <class W>
void SetProperty(TClass Class, const char* Name, const char* Type, const char* What, int Highest,
                 std::function<uint64_t(W*)> Get, std::function<void(W*, uint64_t)> Set) {
    PublishProperty<W, TScriptValue>(
        Class, QString::fromLatin1(Name), QString::fromLatin1(Type),
        [Get](W* w) { return TScriptValue(int64_t(Get(w))); },
        [Set, Highest, What](W* w, TScriptValue v) {
            const TScriptValue& given = v.Deref();
            int64_t bits = 0;
            if (given.Kind() == TScriptValue::vkArray) {
                for (const TScriptValue& member : given.AsArray()) {
                    const int64_t ordinal = member.AsInteger();
                    if (ordinal < 0 || ordinal > Highest)
                        throw EScriptError(
                            QStringLiteral("Invalid %1 option %2").arg(QLatin1String(What)).arg(ordinal));
                    bits |= int64_t{1} << ordinal;
                }
            } else {
                bits = given.AsInteger();
            }
            if (bits < 0 || bits >= (int64_t{1} << (Highest + 1)))
                throw EScriptError(
                    QStringLiteral("Invalid %1 options %2").arg(QLatin1String(What)).arg(bits));
            Set(w, uint64_t(bits));
        });
}

} // namespace xp_reg
