#include "platform/AtomicFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

#include "platform/KnownFileContent.h"

namespace {

// Temporary files are named ".<name>.<pid>.saving" so that the files of a dead writer can
// be told apart from those of a save still running in another process. A long name is
// shortened there, so that the temporary name still fits where the target's name fits, and
// the temporary path where the target's path fits (PATH_MAX); empty when even one letter of
// the name leaves the temporary path too long.
QString TempPrefix(const QFileInfo& Target) {
    constexpr qsizetype cMaxNameBytes = 200; // of NAME_MAX (255), the rest for pid and suffix
    // The folder, a slash, two dots, the widest process id (the system's limit, 2^22, has
    // seven digits) and ".saving", and the final NUL. The same for every writer of the target,
    // so that each finds the others' leftovers.
    constexpr qsizetype cPidDigits = 7;
    const qsizetype folderBytes = QFile::encodeName(Target.absolutePath()).size();
    const qsizetype room = qsizetype(PATH_MAX) - folderBytes - 1 - 2 - cPidDigits - 7 - 1;
    const qsizetype most = std::min(cMaxNameBytes, room);
    if (most < 1) return {};
    QString name = Target.fileName();
    while (QFile::encodeName(name).size() > most)
        name.chop(name.size() > 1 && name.back().isLowSurrogate() ? 2 : 1);
    if (name.isEmpty()) return {};
    return u'.' + name + u'.';
}
const QString TempSuffix = QStringLiteral(".saving");

QString ResolvedTarget(const QString& Path) {
    QFileInfo info(QFileInfo(Path).absoluteFilePath());
    // Replacing a link would turn it into a plain file: save over what it names instead,
    // through a chain of links (a loop of links ends at the limit the system itself uses).
    for (int hops = 0; hops < 40 && info.isSymLink(); ++hops) {
        const QString target = info.symLinkTarget();
        if (target.isEmpty()) break;
        info = QFileInfo(target);
    }
    return info.absoluteFilePath();
}

// The digest of what the open file holds, as FileContentDigest answers for it once it is at
// its path; none when it cannot be read back.
std::optional<QByteArray> DigestOfHandle(int Handle) {
    QCryptographicHash digest(QCryptographicHash::Sha256);
    QByteArray block(1 << 16, Qt::Uninitialized);
    off_t at = 0;
    for (;;) {
        const ssize_t got = ::pread(Handle, block.data(), size_t(block.size()), at);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::nullopt;
        if (got == 0) return digest.result();
        digest.addData(QByteArrayView(block.constData(), got));
        at += got;
    }
}

bool ProcessIsRunning(pid_t Pid) {
    return Pid > 0 && (kill(Pid, 0) == 0 || errno == EPERM);
}

QString ErrorText(int Error) {
    return QString::fromLocal8Bit(strerror(Error));
}

} // namespace

namespace {

// The writer's process id in a temporary name ".<name>.<pid>.saving", or in that of a
// library's own temporary file made from it (".<name>.<pid>.saving.XXXXXX", as the zip
// writer's library makes); 0 when the name is neither.
qlonglong TemporaryNameWriter(const QString& Name) {
    if (!Name.startsWith(u'.')) return 0;
    qsizetype end = Name.lastIndexOf(TempSuffix);
    if (end <= 0) return 0;
    const qsizetype after = end + TempSuffix.size();
    if (after != Name.size()) {
        // The library's suffix: a dot and six letters or digits.
        if (Name.size() - after != 7 || Name[after] != u'.') return 0;
        for (qsizetype i = after + 1; i < Name.size(); ++i)
            if (!Name[i].isLetterOrNumber()) return 0;
    }
    const QString rest = Name.left(end);
    const qsizetype dot = rest.lastIndexOf(u'.');
    bool number = false;
    const qlonglong pid = rest.mid(dot + 1).toLongLong(&number);
    return dot > 0 && number && pid > 0 ? pid : 0;
}

} // namespace

bool IsAtomicSaveTemporaryName(const QString& Path) {
    return TemporaryNameWriter(QFileInfo(Path).fileName()) != 0;
}

namespace {

// The save temporaries a folder holds, by name, and the folder's state when it was listed.
struct TFolderListing {
    dev_t Device = 0;
    ino_t Inode = 0;
    timespec Modified{}, Changed{};
    std::vector<QString> Temporaries;
};

QString InFolder(const QString& Folder, const QString& Name) {
    return Folder.endsWith(u'/') ? Folder + Name : Folder + u'/' + Name;
}

bool SameTime(const timespec& A, const timespec& B) {
    return A.tv_sec == B.tv_sec && A.tv_nsec == B.tv_nsec;
}

// A folder change made in the same clock tick as the one before leaves the folder's times as
// they were: a listing is kept only once the folder's last change lies well behind the
// listing's start (the file system's clock ticks are far finer than that).
bool LongBefore(const timespec& Changed, const timespec& Now) {
    constexpr int64_t cSettledNs = 50'000'000;
    const int64_t age = (int64_t(Now.tv_sec) - int64_t(Changed.tv_sec)) * 1'000'000'000 +
                        (int64_t(Now.tv_nsec) - int64_t(Changed.tv_nsec));
    return age > cSettledNs;
}

// Every document opened or saved looks for the leftovers of its own saves: with thousands of
// documents in one folder, listing the folder each time would make opening them all quadratic.
// The folder is listed again when its modification or change time (which every file created,
// removed or renamed in it moves, and the second of which no program can set back) is no
// longer the listed one.
class TSaveTemporaryListings {
public:
    std::vector<QString> In(const QString& Folder) {
        const QByteArray encoded = QFile::encodeName(Folder);
        struct stat before {};
        if (::stat(encoded.constData(), &before) != 0 || !S_ISDIR(before.st_mode)) return {};
        {
            const std::lock_guard<std::mutex> lock(FLock);
            const auto found = FListings.find(Folder);
            if (found != FListings.end() && found->second.Device == before.st_dev &&
                found->second.Inode == before.st_ino && SameTime(found->second.Modified, before.st_mtim) &&
                SameTime(found->second.Changed, before.st_ctim))
                return found->second.Temporaries;
        }
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        TFolderListing listing;
        listing.Device = before.st_dev;
        listing.Inode = before.st_ino;
        listing.Modified = before.st_mtim;
        listing.Changed = before.st_ctim;
        if (!List(encoded, Folder, listing.Temporaries)) return {};
        const std::lock_guard<std::mutex> lock(FLock);
        if (LongBefore(before.st_ctim, now) && LongBefore(before.st_mtim, now)) {
            // Bounded: a process that opens files in ever new folders keeps only the latest.
            if (FListings.size() >= cMaxFolders) FListings.clear();
            FListings.insert_or_assign(Folder, listing);
        } else {
            FListings.erase(Folder);
        }
        return listing.Temporaries;
    }

private:
    static constexpr size_t cMaxFolders = 4096;

    // The folder's files (or links to files) named as save temporaries; false when it cannot
    // be read.
    static bool List(const QByteArray& Encoded, const QString& Folder, std::vector<QString>& Names) {
        DIR* dir = ::opendir(Encoded.constData());
        if (!dir) return false;
        static const QByteArray suffix = TempSuffix.toUtf8();
        while (const dirent* entry = ::readdir(dir)) {
            // Bytes first: hardly any entry of a folder is a temporary.
            const QByteArrayView name(entry->d_name);
            if (!name.startsWith('.') || !name.contains(suffix)) continue;
            const QString decoded = QFile::decodeName(entry->d_name);
            if (TemporaryNameWriter(decoded) == 0) continue;
            if (entry->d_type != DT_REG && !QFileInfo(InFolder(Folder, decoded)).isFile()) continue;
            Names.push_back(decoded);
        }
        ::closedir(dir);
        return true;
    }

    std::mutex FLock;
    std::unordered_map<QString, TFolderListing> FListings;
};

TSaveTemporaryListings& SaveTemporaryListings() {
    static TSaveTemporaryListings listings;
    return listings;
}

} // namespace

QStringList StaleSaveFiles(const QString& Path) noexcept {
    QStringList stale;
    try {
        const QFileInfo target(ResolvedTarget(Path));
        const QString prefix = TempPrefix(target);
        if (prefix.isEmpty()) return stale;
        const QString folder = target.absolutePath();
        for (const QString& name : SaveTemporaryListings().In(folder)) {
            // Only this target's: the rest of the name after the prefix is the writer alone.
            if (!name.startsWith(prefix) ||
                name.indexOf(u'.', prefix.size()) != name.indexOf(TempSuffix, prefix.size()))
                continue;
            if (!ProcessIsRunning(pid_t(TemporaryNameWriter(name)))) stale << InFolder(folder, name);
        }
    } catch (...) {
        // A folder that cannot be listed has nothing to tidy.
    }
    return stale;
}

void RemoveStaleSaveFiles(const QString& Path) noexcept {
    for (const QString& file : StaleSaveFiles(Path))
        QFile::remove(file);
}

bool IsReadOnlyTarget(const QString& Path) {
    struct stat existing {};
    const QByteArray name = QFile::encodeName(ResolvedTarget(Path));
    if (::stat(name.constData(), &existing) != 0 || !S_ISREG(existing.st_mode)) return false;
    // The permission bits alone, so that root (who may write anything) sees the same
    // protection as the user who set it; and what this user may not write.
    return (existing.st_mode & 0222) == 0 || (::access(name.constData(), W_OK) != 0 && errno == EACCES);
}

namespace {

QString ReadOnlyRefusal(const QString& Target) {
    return QStringLiteral("Cannot save %1: the file is read-only (protected against changes). Save it "
                          "under another name, or make it writable first.")
        .arg(Target);
}

} // namespace

TAtomicFile::TAtomicFile(const QString& Path, TReplaceReadOnly ReplaceReadOnly)
    : FTarget(ResolvedTarget(Path))
    , FReplaceReadOnly(ReplaceReadOnly) {
    const QFileInfo target(FTarget);
    if (!FReplaceReadOnly.Why && IsReadOnlyTarget(FTarget)) throw EAtomicSaveError(ReadOnlyRefusal(FTarget));
    const QString prefix = TempPrefix(target);
    if (prefix.isEmpty())
        throw EAtomicSaveError(
            QStringLiteral("Cannot save %1: its folder's path is too long for a temporary file beside it "
                           "(at most %2 bytes in all)")
                .arg(FTarget)
                .arg(PATH_MAX - 1));
    RemoveStaleSaveFiles(FTarget);
    FTemp = target.absolutePath() + u'/' + prefix + QString::number(getpid()) + TempSuffix;
    const QByteArray temp = QFile::encodeName(FTemp);
    // A leftover of this very process (an earlier save that was not cleaned) is replaced.
    ::unlink(temp.constData());
    // Readable too: the commit reads back what it makes known as this process's content.
    FHandle = ::open(temp.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (FHandle < 0) {
        const int error = errno;
        throw EAtomicSaveError(QStringLiteral("Cannot save %1: %2 (a temporary file cannot be created in %3)")
                                   .arg(FTarget, ErrorText(error), target.absolutePath()));
    }
}

TAtomicFile::~TAtomicFile() {
    Cancel();
}

void TAtomicFile::Cancel() noexcept {
    if (FHandle >= 0 || FReleased) {
        if (FHandle >= 0) ::close(FHandle);
        FHandle = -1;
        FReleased = false;
        ::unlink(QFile::encodeName(FTemp).constData());
    }
}

void TAtomicFile::ReleaseHandle() noexcept {
    if (FHandle < 0) return;
    ::close(FHandle);
    FHandle = -1;
    FReleased = true;
}

void TAtomicFile::Fail(const QString& Step, int Error) {
    Cancel();
    throw EAtomicSaveError(
        QStringLiteral("Cannot save %1: %2 failed: %3").arg(FTarget, Step, ErrorText(Error)));
}

void TAtomicFile::Write(const char* Data, qint64 Size) {
    if (FHandle < 0)
        throw EAtomicSaveError(QStringLiteral("Cannot save %1: the save was closed").arg(FTarget));
    while (Size > 0) {
        const ssize_t written = ::write(FHandle, Data, size_t(Size));
        if (written < 0) {
            if (errno == EINTR) continue;
            Fail(QStringLiteral("writing"), errno);
        }
        Data += written;
        Size -= written;
    }
}

void TAtomicFile::Commit() {
    if (FReleased) {
        // What the other writer left there is what is committed.
        FHandle = ::open(QFile::encodeName(FTemp).constData(), O_RDONLY | O_CLOEXEC);
        FReleased = FHandle < 0;
        if (FHandle < 0) Fail(QStringLiteral("reopening the written file"), errno);
    }
    if (FHandle < 0)
        throw EAtomicSaveError(QStringLiteral("Cannot save %1: the save was closed").arg(FTarget));
    const QByteArray target = QFile::encodeName(FTarget);
    if (!FReplaceReadOnly.Why && IsReadOnlyTarget(FTarget)) {
        Cancel();
        throw EAtomicSaveError(ReadOnlyRefusal(FTarget));
    }
    struct stat existing {};
    if (::stat(target.constData(), &existing) == 0) {
        // Keep who may read and write the file; owner and group only where allowed.
        if (::fchmod(FHandle, existing.st_mode & 07777) != 0)
            Fail(QStringLiteral("keeping the permissions"), errno);
        if (::fchown(FHandle, existing.st_uid, existing.st_gid) != 0) {
            // A file of another owner we may write keeps our ownership: that is all we can do.
        }
    }
    if (::fsync(FHandle) != 0) Fail(QStringLiteral("flushing to disk"), errno);
    const std::optional<QByteArray> written = DigestOfHandle(FHandle);
    if (::close(FHandle) != 0) {
        FHandle = -1;
        const int error = errno;
        ::unlink(QFile::encodeName(FTemp).constData());
        throw EAtomicSaveError(
            QStringLiteral("Cannot save %1: closing failed: %2").arg(FTarget, ErrorText(error)));
    }
    FHandle = -1;
    if (::rename(QFile::encodeName(FTemp).constData(), target.constData()) != 0) {
        const int error = errno;
        ::unlink(QFile::encodeName(FTemp).constData());
        throw EAtomicSaveError(QStringLiteral("Cannot save %1: %2").arg(FTarget, ErrorText(error)));
    }
    // The rename itself must reach the disk too, or a power loss could bring the old name back.
    const int folder = ::open(QFile::encodeName(QFileInfo(FTarget).absolutePath()).constData(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    // This process's own write, whichever of its modules made it: a later save of the file
    // asks only about what another program changes after.
    if (written)
        RememberFileContent(FTarget, *written);
    else
        ForgetFileContent(FTarget);
}

void SaveFileAtomically(const QString& Path, const QByteArray& Data, TReplaceReadOnly ReplaceReadOnly) {
    // A save's own temporary file (a document written under that name by the save that made
    // it) is written in place: that save renames it over its target, and a temporary file of
    // the temporary file would be left behind by a kill.
    if (IsAtomicSaveTemporaryName(Path)) {
        const QByteArray name = QFile::encodeName(Path);
        const int handle = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (handle < 0)
            throw EAtomicSaveError(QStringLiteral("Cannot save %1: %2").arg(Path, ErrorText(errno)));
        const char* data = Data.constData();
        qint64 size = Data.size();
        while (size > 0) {
            const ssize_t written = ::write(handle, data, size_t(size));
            if (written < 0 && errno == EINTR) continue;
            if (written < 0) {
                const int error = errno;
                ::close(handle);
                throw EAtomicSaveError(
                    QStringLiteral("Cannot save %1: writing failed: %2").arg(Path, ErrorText(error)));
            }
            data += written;
            size -= written;
        }
        if (::close(handle) != 0)
            throw EAtomicSaveError(
                QStringLiteral("Cannot save %1: closing failed: %2").arg(Path, ErrorText(errno)));
        return;
    }
    TAtomicFile file(Path, ReplaceReadOnly);
    file.Write(Data);
    file.Commit();
}
