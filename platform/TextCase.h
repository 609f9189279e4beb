// Case-insensitive keys for names. Names are nearly always ASCII, and Qt's Unicode case
// mapping costs hundreds of instructions for a short name, enough to dominate a lookup:
// ASCII names are mapped by hand to the very key Qt's mapping gives them, other names go
// through Qt.
#pragma once

#include <QString>

// The same text as Name.toUpper().
QString UpperCased(const QString& Name);
// The same text as Name.toCaseFolded().
QString CaseFolded(const QString& Name);
