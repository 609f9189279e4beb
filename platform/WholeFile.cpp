#include "platform/WholeFile.h"

#include <cerrno>

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool ReadWholeFile(const QString& Path, QByteArray& Bytes, QString& Error, int64_t& ModifiedMSecs) {
    Bytes.clear();
    ModifiedMSecs = 0;
    const int handle = ::open(QFile::encodeName(Path).constData(), O_RDONLY | O_CLOEXEC);
    if (handle < 0) {
        Error = qt_error_string(errno);
        return false;
    }
    struct stat status {};
    bool ok = ::fstat(handle, &status) == 0;
    if (ok && S_ISDIR(status.st_mode)) {
        ok = false;
        errno = EISDIR;
    }
    if (ok && status.st_size > 0) Bytes.reserve(qsizetype(status.st_size) + 1);
    if (ok) ModifiedMSecs = int64_t(status.st_mtim.tv_sec) * 1000 + status.st_mtim.tv_nsec / 1000000;
    char chunk[16384];
    while (ok) {
        const ssize_t n = ::read(handle, chunk, sizeof(chunk));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        Bytes.append(chunk, qsizetype(n));
        // A regular file read to the size its status told needs no further read to meet its
        // end (a file of size 0 in its status, such as a pseudo-file, is read to its end).
        if (S_ISREG(status.st_mode) && status.st_size > 0 && Bytes.size() >= status.st_size) break;
    }
    if (!ok) Error = qt_error_string(errno);
    ::close(handle);
    return ok;
}
