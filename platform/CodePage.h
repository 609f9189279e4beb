// The system code page of 8-bit texts: Windows-1252. Used where a
// result depends on a character's 8-bit code (stored names, checksums, files peers read).
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The 8-bit code of a character; characters the code page lacks become '?'.
char AnsiChar(QChar c);
QByteArray StringToAnsi(const QString& text);
// Every byte maps to one character; the five codes the code page leaves undefined map to
// the C1 controls, as the system's own conversion does.
QString AnsiToString(QByteArrayView bytes);
