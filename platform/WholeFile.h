// A file's bytes in one open, status, read and close: project and workspace loads read many
// small files, and a QFile costs several times as much to open, read and close.
#pragma once

#include <cstdint>

#include <QByteArray>
#include <QString>

// The most a whole file is read: a document or setting larger than this is no file of ours,
// and reading it would only take the memory away.
inline constexpr int64_t cMaxWholeFileBytes = int64_t{512} << 20;

// False with the system's reason when the file cannot be opened or read, and with a reason of
// its own for what is not a regular file (a folder, a device such as /dev/zero, a pipe) or
// holds more than cMaxWholeFileBytes; nothing is read then.
// ModifiedMSecs: the time of the last change of the file read, in milliseconds since 1970.
bool ReadWholeFile(const QString& Path, QByteArray& Bytes, QString& Error, int64_t& ModifiedMSecs);
bool ReadWholeFile(const QString& Path, QByteArray& Bytes, QString& Error);

// At most MaxBytes from the start of a regular file, for a look at what kind of file it is;
// what is not a regular file is refused with a reason, as above, and never waited on.
bool ReadFileHead(const QString& Path, int64_t MaxBytes, QByteArray& Bytes, QString& Error);
