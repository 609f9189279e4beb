#include "platform/WholeFile.h"

#include <algorithm>
#include <cerrno>

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// AHead: the most bytes wanted from the file's start, or -1 for the whole file (which then
// must not be larger than cMaxWholeFileBytes).
bool ReadRegularFile(const QString& Path, int64_t AHead, QByteArray& Bytes, QString& Error,
                     int64_t& ModifiedMSecs) {
    Bytes.clear();
    Error.clear();
    ModifiedMSecs = 0;
    // Not blocking: a pipe would wait for a writer before its status could refuse it.
    const int handle = ::open(QFile::encodeName(Path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (handle < 0) {
        Error = qt_error_string(errno);
        return false;
    }
    struct stat status {};
    bool ok = ::fstat(handle, &status) == 0;
    if (!ok) Error = qt_error_string(errno);
    if (ok && S_ISDIR(status.st_mode)) {
        ok = false;
        Error = qt_error_string(EISDIR);
    } else if (ok && !S_ISREG(status.st_mode)) {
        ok = false;
        Error = QStringLiteral("Not a regular file");
    } else if (ok && AHead < 0 && status.st_size > cMaxWholeFileBytes) {
        ok = false; // too large: said below
    }
    const int64_t wanted = AHead < 0 ? int64_t(status.st_size) : std::min<int64_t>(AHead, status.st_size);
    if (ok && wanted > 0) Bytes.reserve(qsizetype(wanted) + 1);
    if (ok) ModifiedMSecs = int64_t(status.st_mtim.tv_sec) * 1000 + status.st_mtim.tv_nsec / 1000000;
    char chunk[16384];
    bool large = Error.isEmpty() && !ok;
    while (ok) {
        const size_t room =
            AHead < 0 ? sizeof(chunk) : std::min<size_t>(sizeof(chunk), size_t(AHead - Bytes.size()));
        if (room == 0) break;
        const ssize_t n = ::read(handle, chunk, room);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ok = false;
            Error = qt_error_string(errno);
        }
        if (n <= 0) break;
        // A pseudo-file reads past the size its status gave (0), but no further than any file.
        if (Bytes.size() + n > cMaxWholeFileBytes) {
            ok = false;
            large = true;
            break;
        }
        Bytes.append(chunk, qsizetype(n));
        // A regular file read to the size its status told needs no further read to meet its
        // end (a file of size 0 in its status, such as a pseudo-file, is read to its end).
        if (status.st_size > 0 && Bytes.size() >= status.st_size) break;
    }
    if (large) Error = QStringLiteral("The file is larger than %1 MB").arg(cMaxWholeFileBytes >> 20);
    if (!ok) Bytes.clear();
    ::close(handle);
    return ok;
}

} // namespace

bool ReadWholeFile(const QString& Path, QByteArray& Bytes, QString& Error, int64_t& ModifiedMSecs) {
    return ReadRegularFile(Path, -1, Bytes, Error, ModifiedMSecs);
}

bool ReadFileHead(const QString& Path, int64_t MaxBytes, QByteArray& Bytes, QString& Error) {
    int64_t modified = 0;
    return ReadRegularFile(Path, std::max<int64_t>(MaxBytes, 0), Bytes, Error, modified);
}

bool ReadWholeFile(const QString& Path, QByteArray& Bytes, QString& Error) {
    int64_t modified = 0;
    return ReadWholeFile(Path, Bytes, Error, modified);
}
