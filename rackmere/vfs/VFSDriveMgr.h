// The virtual drive table: containers mapped under unique drive names with use counts,
// the default file system for every other path, and the virtual I/O result.
#pragma once

#include <memory>
#include <vector>

#include <QString>

#include "rtl/binding/VFS_FileSystemInterface.h"

namespace rackmere {

class TVFSFileSystemManager;

// The virtual I/O result: 0 after success, 2 when a path could not be served or the
// provider refused, -1 for the external path of an unmapped drive.
constexpr int32_t cVFS_IOError = 2;
constexpr int32_t cVFS_IOUnmappedDrive = -1;
int32_t VFS_GetIOResult();
void VFS_SetIOResult(int32_t AValue);
void VFS_ClearIOResult();
// Reads and clears it.
int32_t VFS_TakeIOResult();

// A text result of a file-system operation that writes into a buffer.
template <class Op> QString VFS_FileSystemText(IVirtualFileSystem* AFileSystem, Op AOp) {
    if (!AFileSystem) return QString();
    return ApiTextFromBuffer(cApiPathBufferSize,
                             [&](char* b, int32_t c) { return (AFileSystem->*AOp)(b, c); });
}

class TVFSDriveMapping {
public:
    TVFSDriveMapping(const QString& AName, const InterfacePtr<IVirtualFileSystem>& AFileSystem)
        : Name(AName)
        , FileSystem(AFileSystem) {}
    QString Name;
    int32_t UseCount = 1;
    InterfacePtr<IVirtualFileSystem> FileSystem;
};

class TVFSDriveManager {
public:
    // Asks the default provider for the default file system.
    explicit TVFSDriveManager(TVFSFileSystemManager& AFileSystems);
    ~TVFSDriveManager();

    // True with the drive's name in ADriveName; a container already mapped gets its
    // drive back with one more use.
    bool Map(const QString& AConnectionString, const QString& AProposedName, QString& ADriveName);
    void UnMap(const QString& ADriveName);
    // The unique new name, empty when AOldName is not mapped.
    QString Rename(const QString& AOldName, const QString& AProposedName);
    int32_t Count() const { return static_cast<int32_t>(FDrives.size()); }
    // Raises EListError outside the table.
    QString Name(int32_t AIndex) const;
    bool IsMapped(const QString& ADriveName) const;
    TVFSDriveMapping* FindDrive(const QString& ADriveName) const;
    TVFSDriveMapping* FindByConnectionString(const QString& AConnectionString) const;
    // The file system that serves the path; none sets the I/O result to 2.
    InterfacePtr<IVirtualFileSystem> Resolve(const QString& APath) const;
    QString ExternalPathForDrive(const QString& ADriveName) const;
    QString ExternalPathForFile(const QString& APath) const;
    bool CreateStorageDevice(const QString& AConnectionString) const;
    const InterfacePtr<IVirtualFileSystem>& DefaultFileSystem() const { return FDefault; }

private:
    QString UniqueName(const QString& AProposedName) const;
    void Insert(std::unique_ptr<TVFSDriveMapping> AMapping);
    std::unique_ptr<TVFSDriveMapping> Take(TVFSDriveMapping* AMapping);

    TVFSFileSystemManager& FFileSystems;
    InterfacePtr<IVirtualFileSystem> FDefault;
    std::vector<std::unique_ptr<TVFSDriveMapping>> FDrives; // sorted by name, ignoring case
};

// The host's two managers, created after the module manager and freed before the
// modules stop. Without them every virtual path fails to resolve.
void VFS_CreateManagers(const QString& AProgramFolder);
void VFS_FreeManagers();
TVFSFileSystemManager* VFS_FileSystemManager();
TVFSDriveManager* VFS_DriveManager();

} // namespace rackmere
