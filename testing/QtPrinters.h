// Readable GoogleTest output for Qt's text types.
#pragma once

#include <ostream>

#include <QString>

inline void PrintTo(const QString& Text, std::ostream* Out) {
    *Out << '"' << Text.toStdString() << '"';
}
