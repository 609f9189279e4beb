// What an object answers for an operation it does not offer: the editors' stand-ins answer
// part of a large object model, and the generated default bases (rtl/idl/<Unit>Defaults.h)
// raise this for the rest, which the interface's status slot turns into a failing status.
#pragma once

#include "platform/Exception.h"

RACKMERE_DECLARE_EXCEPTION(ENotSupported, Exception)

[[noreturn]] inline void RaiseNotSupported(const char* AOperation) {
    throw ENotSupported(QString::fromLatin1(AOperation) + QStringLiteral(" is not supported"));
}
