// Files that scripts and their forms are read from, through a file system named by a
// descriptor. The disk file system serves an empty descriptor; other descriptors make a
// file system of a registered class once and share it, counted, until the last release.
//
// A descriptor is text: the file-system class name on the first line, then "name=value"
// lines of its properties, which the class's factory reads.
#pragma once

#include <functional>
#include <memory>

#include <QIODevice>
#include <QString>

#include "platform/Exception.h"
#include "platform/StringList.h"
#include "rtl/files/Rt_FileUtil.h"

RACKMERE_DECLARE_EXCEPTION(EFileSystemError, Exception)

class TFileSystem {
public:
    virtual ~TFileSystem() = default;

    // Raises "Can't rename file %s to file %s" when MoveFile fails.
    virtual void RenameFile(const QString& oldName, const QString& newName);
    // A missing file is no error; raises "Can't delete file %s" when deleting fails.
    virtual void DeleteFile(const QString& name);
    virtual QString GetCurrentDir() { return QString(); }
    virtual void SetCurrentDir(const QString& folder) { (void)folder; }
    // A stream owned by the caller; raises EFileSystemError when the file cannot be opened.
    virtual std::unique_ptr<QIODevice> OpenStream(const QString& name, QIODevice::OpenMode mode) = 0;
    virtual int64_t FileAge(const QString& name) {
        (void)name;
        return 0;
    }
    virtual bool MoveFile(const QString& oldName, const QString& newName) {
        (void)oldName;
        (void)newName;
        return true;
    }
    virtual bool IsReadOnly(const QString& name) {
        (void)name;
        return false;
    }
    virtual bool DoDeleteFile(const QString& name) {
        (void)name;
        return true;
    }
    virtual bool FileExists(const QString& name) = 0;
    virtual QString GetTempFileName(const QString& name) { return name; }
    // Same folder; the extension gets "~" after its dot, cut to four characters (".~pa");
    // no extension gives ".~".
    virtual QString GetBackupFileName(const QString& name);
    virtual bool IsVirtual() { return false; }
    virtual QString ChangeFileExt(const QString& name, const QString& extension);
    // With its dot; empty when the name has none.
    virtual QString ExtractFileExt(const QString& name);
};

// The disk.
class TWin32FileSystem : public TFileSystem {
public:
    QString GetCurrentDir() override;
    void SetCurrentDir(const QString& folder) override;
    std::unique_ptr<QIODevice> OpenStream(const QString& name, QIODevice::OpenMode mode) override;
    // Seconds since the epoch of the last change; 0 when the file is missing.
    int64_t FileAge(const QString& name) override;
    bool MoveFile(const QString& oldName, const QString& newName) override;
    bool IsReadOnly(const QString& name) override;
    bool DoDeleteFile(const QString& name) override;
    bool FileExists(const QString& name) override;
    // A new, unique name in the file's folder starting with the file's name; raises
    // "Can't create temporary filename" when none can be made.
    QString GetTempFileName(const QString& name) override;
};

// Makes a file system from the "name=value" lines of a descriptor.
using TFileSystemFactory = std::function<std::unique_ptr<TFileSystem>(const TStringList& properties)>;
// The first registration of a class name stays.
void RegisterFileSystemClass(const QString& className, TFileSystemFactory factory);

// The shared file system of the descriptor; raises EFileSystemError for a class that is
// not registered (nothing enters the cache then).
TFileSystem* AcquireFileSystem(const QString& descriptor);
// The disk file system and unknown ones are left alone.
void ReleaseFileSystem(TFileSystem* fileSystem);
TFileSystem* DefaultFileSystem();
// Live entries of the cache.
int32_t FileSystemCacheCount();
QString GetFileExtension(const QString& fileName, const QString& descriptor);
// The script's file name with the extension ".dfm".
QString GetFormFileName(const QString& scriptFileName);
