// Script text that may only compute: the check a scripter applies to text from outside
// (formulas in design files) before it compiles it. Text passes when it uses no
// declaration (routines, variables, constants, external libraries, units), no member
// access, addresses or pointers, calls only the pure text, math and conversion routines
// and the names the caller allows (its own routines and constants), and names no other
// routine, variable or class the host registered for scripts. Everything else such text
// could reach (files, memory, libraries, host objects) is reached through those names, so
// refusing them keeps the text to computing a value.
#pragma once

#include <cstdint>
#include <functional>

#include <QString>

#include "rtl/script/DCMetaClass.h"

struct TPureScriptError {
    // 1-based line and column of the token refused.
    int32_t Line = 0;
    int32_t Column = 0;
    QString Message;
};

// Expression: one expression only (no ";", no ":=", no statement words). Otherwise a
// statement list of a procedure body. RunnerClass is the language whose own routines
// count as registered names.
bool CheckPureScriptText(const QString& Text, bool Expression, TClass RunnerClass,
                         const std::function<bool(const QString& Name)>& IsAllowedName,
                         TPureScriptError& Error);
// One of the pure routines every checked text may call.
bool IsPureScriptRoutine(const QString& Name);
