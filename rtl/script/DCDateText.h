// How a date value (TScriptValue::Date) reads as text to every reader of AsText: a host
// routine or object handed a date where it takes a text gets the date as its language
// writes it. The language that makes dates sets the form; until then a date reads as its
// number of days.
#pragma once

#include <QString>

using TScriptDateText = QString (*)(double days);
void SetScriptDateText(TScriptDateText text);
