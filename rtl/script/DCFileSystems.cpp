/*
 * Provides file operations that turn failures into EFileSystemError, and a process-wide cache that
 * shares file systems by descriptor. Each AcquireFileSystem needs one ReleaseFileSystem, because
 * the count decides when a shared object is destroyed. The disk file system stands outside that
 * count and lives as long as the cache. The cache has no lock, so its users belong on one thread.
 */
#include "rtl/script/DCFileSystems.h"

#include <algorithm>
#include <map>
#include <vector>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

void TFileSystem::RenameFile(const QString& oldName, const QString& newName) {
    if (!MoveFile(oldName, newName))
        throw EFileSystemError(QStringLiteral("Can't rename file %1 to file %2").arg(oldName, newName));
}

void TFileSystem::DeleteFile(const QString& name) {
    // DoDeleteFile is asked only about a file that exists, so its false result means a real
    // failure.
    if (FileExists(name) && !DoDeleteFile(name))
        throw EFileSystemError(QStringLiteral("Can't delete file %1").arg(name));
}

QString TFileSystem::ExtractFileExt(const QString& name) {
    const qsizetype slash = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    const qsizetype dot = name.lastIndexOf(u'.');
    // The dot must come after the last separator: "a.b/c" has its dot at 1 and its slash at 3, so
    // the result is empty. Without either, -1 > -1 is false as well.
    return dot > slash ? name.mid(dot) : QString();
}

QString TFileSystem::ChangeFileExt(const QString& name, const QString& extension) {
    const QString ext = ExtractFileExt(name);
    // The new extension must bring its own dot: "unit.pas" keeps 8 - 4 = 4 characters before it is
    // added.
    return name.left(name.size() - ext.size()) + extension;
}

QString TFileSystem::GetBackupFileName(const QString& name) {
    const QString ext = ExtractFileExt(name);
    const QString backup = ext.isEmpty() ? u".~"_qs : (u".~"_qs + ext.mid(1)).left(4);
    return ChangeFileExt(name, backup);
}

QString TWin32FileSystem::GetCurrentDir() {
    return QDir::currentPath();
}

void TWin32FileSystem::SetCurrentDir(const QString& folder) {
    QDir::setCurrent(folder);
}

std::unique_ptr<QIODevice> TWin32FileSystem::OpenStream(const QString& name, QIODevice::OpenMode mode) {
    auto file = std::make_unique<QFile>(name);
    if (!file->open(mode))
        throw EFileSystemError(QStringLiteral("Cannot open file \"%1\". %2").arg(name, file->errorString()));
    return file;
}

int64_t TWin32FileSystem::FileAge(const QString& name) {
    const QFileInfo info(name);
    return info.exists() ? info.lastModified().toSecsSinceEpoch() : 0;
}

bool TWin32FileSystem::MoveFile(const QString& oldName, const QString& newName) {
    // QFile::rename does not overwrite, so an existing target gives false and RenameFile raises.
    return QFile::rename(oldName, newName);
}

bool TWin32FileSystem::IsReadOnly(const QString& name) {
    const QFileInfo info(name);
    // A missing file does not count as read-only.
    return info.exists() && !info.isWritable();
}

bool TWin32FileSystem::DoDeleteFile(const QString& name) {
    return QFile::remove(name);
}

bool TWin32FileSystem::FileExists(const QString& name) {
    // A folder gives false, so DeleteFile passes over it silently.
    return QFileInfo(name).isFile();
}

QString TWin32FileSystem::GetTempFileName(const QString& name) {
    const QFileInfo info(name);
    QTemporaryFile temp(info.absolutePath() + u'/' + info.fileName() + u"XXXXXX"_qs);
    // The file is really created and stays on disk, empty, to hold the name; removing it is up to
    // the caller.
    temp.setAutoRemove(false);
    if (!temp.open()) throw EFileSystemError(QStringLiteral("Can't create temporary filename"));
    return temp.fileName();
}

namespace {

struct TFileSystemListItem {
    std::unique_ptr<TFileSystem> FileSystem;
    int32_t Count = 0;
};

// Members are destroyed in reverse order, so the shared file systems go before the factories that
// made them.
struct TFileSystemCache {
    TWin32FileSystem Disk;
    std::map<QString, TFileSystemFactory> Classes;
    // Sorted by descriptor.
    std::map<QString, TFileSystemListItem> Entries;
};

TFileSystemCache& Cache() {
    static TFileSystemCache cache;
    return cache;
}

} // namespace

void RegisterFileSystemClass(const QString& className, TFileSystemFactory factory) {
    // Keys are in lower case, and the lookup in AcquireFileSystem folds the name the same way.
    Cache().Classes.try_emplace(className.toLower(), std::move(factory));
}

TFileSystem* DefaultFileSystem() {
    return &Cache().Disk;
}

TFileSystem* AcquireFileSystem(const QString& descriptor) {
    TFileSystemCache& cache = Cache();
    if (descriptor.isEmpty()) return &cache.Disk;
    // The whole text is the key, so the same properties in another order make a second file
    // system.
    auto it = cache.Entries.find(descriptor);
    if (it != cache.Entries.end()) {
        ++it->second.Count;
        return it->second.FileSystem.get();
    }
    TStringList lines;
    lines.SetText(descriptor);
    const QString className = lines.Count() > 0 ? lines[0].trimmed() : QString();
    // With the class name removed, the factory sees only the property lines.
    if (lines.Count() > 0) lines.Delete(0);
    std::unique_ptr<TFileSystem> fileSystem;
    if (className.compare(u"TWin32FileSystem"_qs, Qt::CaseInsensitive) == 0) {
        fileSystem = std::make_unique<TWin32FileSystem>();
    } else {
        auto factory = cache.Classes.find(className.toLower());
        if (factory == cache.Classes.end())
            throw EFileSystemError(QStringLiteral("Class %1 not found").arg(className));
        fileSystem = factory->second(lines);
        if (!fileSystem)
            throw EFileSystemError(QStringLiteral("Class %1 made no file system").arg(className));
    }
    TFileSystem* result = fileSystem.get();
    // Stored only after every check has passed, with a count of 1 for this caller.
    cache.Entries.emplace(descriptor, TFileSystemListItem{std::move(fileSystem), 1});
    return result;
}

void ReleaseFileSystem(TFileSystem* fileSystem) {
    TFileSystemCache& cache = Cache();
    if (!fileSystem || fileSystem == &cache.Disk) return;
    // The caller has only the pointer, so the entry is found by address rather than by descriptor.
    for (auto it = cache.Entries.begin(); it != cache.Entries.end(); ++it) {
        if (it->second.FileSystem.get() != fileSystem) continue;
        // After two acquires the first release leaves 1; the second destroys the object, and the
        // pointer is dead from then on.
        if (--it->second.Count <= 0) cache.Entries.erase(it);
        return;
    }
}

int32_t FileSystemCacheCount() {
    return static_cast<int32_t>(Cache().Entries.size());
}

QString GetFileExtension(const QString& fileName, const QString& descriptor) {
    TFileSystem* fileSystem = AcquireFileSystem(descriptor);
    struct TRelease {
        TFileSystem* F;
        // Gives the count back even when ExtractFileExt throws; when acquiring throws, there is
        // nothing to release.
        ~TRelease() { ReleaseFileSystem(F); }
    } release{fileSystem};
    return fileSystem->ExtractFileExt(fileName);
}

QString GetFormFileName(const QString& scriptFileName) {
    // The disk object is not counted, so no release is needed. "unit.pas" gives "unit.dfm", and a
    // name without an extension just gains one.
    return DefaultFileSystem()->ChangeFileExt(scriptFileName, u".dfm"_qs);
}
