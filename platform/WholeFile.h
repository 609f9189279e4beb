// A file's bytes in one open, status, read and close: project and workspace loads read many
// small files, and a QFile costs several times as much to open, read and close.
#pragma once

#include <cstdint>

#include <QByteArray>
#include <QString>

// False with the system's reason when the file cannot be opened or read (a folder cannot).
// ModifiedMSecs: the time of the last change of the file read, in milliseconds since 1970.
bool ReadWholeFile(const QString& Path, QByteArray& Bytes, QString& Error, int64_t& ModifiedMSecs);
