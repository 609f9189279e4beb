/*
 * Keeps the table that turns the text before a path's colon into a file system, plus the result
 * code that failed lookups leave behind. Mapping asks the file system manager for a container and
 * files it under a free name; Resolve later picks that container or the default file system for a
 * path. The table stays sorted by name ignoring case, because lookups are binary searches. The
 * drive manager holds a reference to the file system manager, so the two are created and freed in
 * a fixed order.
 */
#include "rackmere/vfs/VFSDriveMgr.h"

#include <algorithm>

#include "platform/Exception.h"
#include "rackmere/vfs/VFS.h"
#include "rackmere/vfs/VFSFileSystemMgr.h"

namespace rackmere {

namespace {
int32_t gIOResult = 0;
// Declared before gDrives, so that at program exit, too, the drives are destroyed first.
std::unique_ptr<TVFSFileSystemManager> gFileSystems;
std::unique_ptr<TVFSDriveManager> gDrives;

const QString cDefaultDriveName = QStringLiteral("VFS_Drive");

bool NameLess(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) < 0;
}
} // namespace

int32_t VFS_GetIOResult() {
    return gIOResult;
}
void VFS_SetIOResult(int32_t AValue) {
    gIOResult = AValue;
}
void VFS_ClearIOResult() {
    gIOResult = 0;
}
int32_t VFS_TakeIOResult() {
    return std::exchange(gIOResult, 0);
}

// Without a default provider FDefault stays empty, and paths that name no mapped drive then fail
// in Resolve.
TVFSDriveManager::TVFSDriveManager(TVFSFileSystemManager& AFileSystems)
    : FFileSystems(AFileSystems) {
    if (TVFSFileSystemProvider* provider = FFileSystems.DefaultProvider())
        FDefault = provider->CreateFileSystem(QString());
}

// The code behind these file systems lives in the provider libraries, so they must be released
// while FFileSystems still exists.
TVFSDriveManager::~TVFSDriveManager() {
    FDrives.clear();
    FDefault.Reset();
}

TVFSDriveMapping* TVFSDriveManager::FindDrive(const QString& ADriveName) const {
    auto at = std::lower_bound(FDrives.begin(), FDrives.end(), ADriveName,
                               [](const auto& d, const QString& n) { return NameLess(d->Name, n); });
    // lower_bound gives the first name that is not smaller, which may be a different one: looking
    // for "Docs" among "Art" and "Music" lands on "Music".
    if (at == FDrives.end() || (*at)->Name.compare(ADriveName, Qt::CaseInsensitive) != 0) return nullptr;
    return at->get();
}

bool TVFSDriveManager::IsMapped(const QString& ADriveName) const {
    return FindDrive(ADriveName) != nullptr;
}

// The table is not ordered by connection string, so each drive's file system is asked in turn for
// the string it reports.
TVFSDriveMapping* TVFSDriveManager::FindByConnectionString(const QString& AConnectionString) const {
    for (const auto& drive : FDrives) {
        const QString cs =
            VFS_FileSystemText(drive->FileSystem.Get(), &IVirtualFileSystem::GetConnectionString);
        if (cs.compare(AConnectionString, Qt::CaseInsensitive) == 0) return drive.get();
    }
    return nullptr;
}

QString TVFSDriveManager::UniqueName(const QString& AProposedName) const {
    const QString base = AProposedName.isEmpty() ? cDefaultDriveName : AProposedName;
    QString name = base;
    // The number goes onto the base, not onto the last try: with "Docs" and "Docs1" taken the
    // result is "Docs2". IsMapped ignores case, so "docs" counts as taken too.
    for (int n = 1; IsMapped(name); ++n)
        name = base + QString::number(n);
    return name;
}

// AMapping->Name must be final here, since it decides the position in the sorted table.
void TVFSDriveManager::Insert(std::unique_ptr<TVFSDriveMapping> AMapping) {
    auto at = std::lower_bound(FDrives.begin(), FDrives.end(), AMapping->Name,
                               [](const auto& d, const QString& n) { return NameLess(d->Name, n); });
    FDrives.insert(at, std::move(AMapping));
}

// AMapping must be in the table. The caller becomes its owner, and dropping the result destroys
// the mapping.
std::unique_ptr<TVFSDriveMapping> TVFSDriveManager::Take(TVFSDriveMapping* AMapping) {
    auto at =
        std::find_if(FDrives.begin(), FDrives.end(), [&](const auto& d) { return d.get() == AMapping; });
    std::unique_ptr<TVFSDriveMapping> taken = std::move(*at);
    FDrives.erase(at);
    return taken;
}

bool TVFSDriveManager::Map(const QString& AConnectionString, const QString& AProposedName,
                           QString& ADriveName) {
    // A container that is already mapped keeps its present name; AProposedName is ignored.
    if (TVFSDriveMapping* existing = FindByConnectionString(AConnectionString)) {
        ADriveName = existing->Name;
        ++existing->UseCount;
        return true;
    }
    // Created before a name is chosen, so a refusal leaves the table as it was.
    InterfacePtr<IVirtualFileSystem> fs = FFileSystems.CreateFileSystem(AConnectionString);
    if (!fs) {
        ADriveName.clear();
        return false;
    }
    ADriveName = UniqueName(AProposedName);
    Insert(std::make_unique<TVFSDriveMapping>(ADriveName, fs));
    return true;
}

void TVFSDriveManager::UnMap(const QString& ADriveName) {
    TVFSDriveMapping* drive = FindDrive(ADriveName);
    // Two Map calls for one container need two UnMap calls: the count goes from 2 to 1, then to 0,
    // where the result of Take is dropped and the mapping destroyed.
    if (drive && --drive->UseCount <= 0) Take(drive);
}

QString TVFSDriveManager::Rename(const QString& AOldName, const QString& AProposedName) {
    const QString newName = UniqueName(AProposedName);
    TVFSDriveMapping* drive = FindDrive(AOldName);
    if (!drive) return QString();
    // The name is the sort key, so the mapping leaves the table before it changes and is inserted
    // again at its new place. The object itself stays the same, with its use count and file
    // system.
    std::unique_ptr<TVFSDriveMapping> moved = Take(drive);
    moved->Name = newName;
    Insert(std::move(moved));
    return newName;
}

QString TVFSDriveManager::Name(int32_t AIndex) const {
    if (AIndex < 0 || AIndex >= Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
    return FDrives[AIndex]->Name;
}

InterfacePtr<IVirtualFileSystem> TVFSDriveManager::Resolve(const QString& APath) const {
    InterfacePtr<IVirtualFileSystem> result;
    const qsizetype colon = APath.indexOf(u':');
    // A colon at index 1 is an operating system drive letter: "C:\a" and "/home/a" go to the
    // default file system, "Docs:\a" (colon at 4) to the mapped drive "Docs". An unknown drive
    // does not fall back to the default.
    if (colon >= 0 && colon != 1) {
        if (TVFSDriveMapping* drive = FindDrive(APath.left(colon))) result = drive->FileSystem;
    } else {
        result = FDefault;
    }
    // Success leaves an earlier result in place, so callers clear it themselves.
    if (!result) VFS_SetIOResult(cVFS_IOError);
    return result;
}

QString TVFSDriveManager::ExternalPathForDrive(const QString& ADriveName) const {
    if (ADriveName.isEmpty()) return QString();
    VFS_ClearIOResult();
    InterfacePtr<IVirtualFileSystem> fs = Resolve(ADriveName + u':');
    if (!fs) {
        // Replaces the 2 that Resolve has just set.
        VFS_SetIOResult(cVFS_IOUnmappedDrive);
        return QString();
    }
    return VFS_FileSystemText(fs.Get(), &IVirtualFileSystem::GetExternalPath);
}

QString TVFSDriveManager::ExternalPathForFile(const QString& APath) const {
    InterfacePtr<IVirtualFileSystem> fs = Resolve(APath);
    return VFS_FileSystemText(fs.Get(), &IVirtualFileSystem::GetExternalPath);
}

bool TVFSDriveManager::CreateStorageDevice(const QString& AConnectionString) const {
    return FFileSystems.CreateStorageDevice(AConnectionString);
}

void VFS_CreateManagers(const QString& AProgramFolder) {
    VFS_FreeManagers();
    gFileSystems = std::make_unique<TVFSFileSystemManager>(AProgramFolder);
    gDrives = std::make_unique<TVFSDriveManager>(*gFileSystems);
}

void VFS_FreeManagers() {
    // Destroying a stream may save its content through a drive, so streams go first, then the
    // drives, then the providers whose code they run.
    VFS_DestroyAllStreams();
    gDrives.reset();
    gFileSystems.reset();
}

TVFSFileSystemManager* VFS_FileSystemManager() {
    return gFileSystems.get();
}
TVFSDriveManager* VFS_DriveManager() {
    return gDrives.get();
}

} // namespace rackmere
