// The routines of the standard units a DelphiScript user expects (texts, numbers, dates,
// file names, messages), registered as routines of the DelphiScript runner from one table,
// with the list classes TStringList and TList, so the program and the command-line runner
// offer the same ones.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "rtl/script/DCScriptRegistry.h"

struct TStdUnitRoutine {
    const char* Name;
    TScriptSignature (*Signature)();
    // The form warm call sites run on the arguments it takes; nullptr: the adapter only.
    TDirectRoutine Direct = nullptr;
};

// The table the registration walks, in registration order.
std::span<const TStdUnitRoutine> StdUnitRoutines();

// Registers every routine of the table with the DelphiScript runner; once per process.
void RegisterStdUnitRoutines();

// The language's date and time: days since 30 December 1899, the time of day as the
// fraction. Raises a script error for a date or time that does not exist.
double DateTimeOf(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second,
                  int32_t msec);

// The values of a script's TList (TList.Create), which routines fill and read; nil for a
// value that is no such list.
std::vector<TScriptValue>* ScriptListValues(const TScriptValue& AValue);
// A new TList of the values, the caller's to hand to the script.
TScriptValue NewScriptList(std::vector<TScriptValue> AValues);
