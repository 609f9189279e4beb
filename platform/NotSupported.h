// What an object answers for an operation it does not offer: the editors' stand-ins answer
// part of a large object model, and the generated default bases (rtl/idl/<Unit>Defaults.h)
// raise this for the rest, which the interface's status slot turns into a failing status.
#pragma once

#include <vector>

#include "platform/Exception.h"

RACKMERE_DECLARE_EXCEPTION(ENotSupported, Exception)

// Why a module's model lacks an operation ("ISch_Document::SetState_SheetSizeX"), in its
// user's terms, or empty when it has nothing to say of it. A module that stands in for a large
// object model adds one for the operations its model has no place for, so that a script is told
// why and what to use instead, not only that the operation is missing.
using TNotSupportedReason = QString (*)(const char* AOperation);

inline std::vector<TNotSupportedReason>& NotSupportedReasons() {
    static std::vector<TNotSupportedReason> reasons;
    return reasons;
}

inline void AddNotSupportedReason(TNotSupportedReason AReason) {
    NotSupportedReasons().push_back(AReason);
}

[[noreturn]] inline void RaiseNotSupported(const char* AOperation) {
    for (TNotSupportedReason reason : NotSupportedReasons())
        if (const QString why = reason(AOperation); !why.isEmpty())
            throw ENotSupported(QString::fromLatin1(AOperation) + QStringLiteral(": ") + why);
    throw ENotSupported(QString::fromLatin1(AOperation) + QStringLiteral(" is not supported"));
}
