// The operations of script values that the compiler folds when both operands are known:
// arithmetic, comparisons, logic and shifts, the wildcard match of "like", negation and
// not. Integers stay integers while the result fits 64 bits; texts add by joining; a
// Boolean counts as -1 or 0 in arithmetic; Null makes every result Null.
#pragma once

#include <cstdint>

#include <QString>

#include "rtl/script/DCScriptValue.h"

// Raised as EScriptError ("Division by zero") by div, mod and / by zero.
RACKMERE_DECLARE_EXCEPTION(EDivisionByZero, EScriptError)

// Operator codes of the binary instructions: 1 "+" .. 20 "<" (7, between, and 10, not,
// are no binary operators here). Raises EScriptError when the operands do not fit.
TScriptValue VariantBinary(int32_t code, const TScriptValue& a, const TScriptValue& b);
TScriptValue VariantNot(const TScriptValue& a);
TScriptValue VariantNeg(const TScriptValue& a);
// x as a value of VBScript's Single (rounded to a float; past its range a Double) or
// Currency (rounded to four places; past its range an EScriptError "Overflow"); any other
// subtype gives the plain real.
TScriptValue SubtypedReal(TScriptValue::TSubtype sub, double x);
// A value as a Currency's ten-thousandths, rounded to four places, halves to the even:
// Currencies and whole numbers exactly, decimal texts digit by digit, anything else as a
// Double. Past the range an EScriptError "Overflow".
int64_t CurrencyOf(const TScriptValue& v);
int64_t CurrencyOfReal(double x);
// "*" matches any run of characters, "?" any one character, ASCII letters match
// regardless of case.
bool LikeMatch(const QString& text, const QString& pattern);
