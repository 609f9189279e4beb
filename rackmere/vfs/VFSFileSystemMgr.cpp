/*
 * Finds the provider libraries in the program's System folder, loads them and creates file systems
 * through the functions they export. One provider, known by its file name, is kept apart as the
 * default; the others are asked in name order whether they accept a connection string, and the
 * first to accept serves the request. A provider object owns its library handle, so file systems
 * made by it must be released before it is destroyed.
 */
#include "rackmere/vfs/VFSFileSystemMgr.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

#include "rackmere/client/HostLog.h"

namespace rackmere {

namespace {
const QString cDefaultProviderName = QStringLiteral("FileSystem_Native.so");
}

// A library that fails to load is logged and leaves a provider without functions, which accepts no
// connection string and creates nothing.
TVFSFileSystemProvider::TVFSFileSystemProvider(const QString& APath)
    : FPath(APath) {
    FHandle = LoadLibrary(APath);
    if (!FHandle) {
        HostLog_Write(QStringLiteral("VFS: cannot load provider %1: %2").arg(APath, LastModuleError()));
        return;
    }
    // GetProcAddress gives null for a missing export, so the methods below test each pointer
    // before calling it.
    IsValidConnectionStringFunc = reinterpret_cast<TVFSIsValidConnectionStringFunc>(
        GetProcAddress(FHandle, "VFSIsValidConnectionStringFunc"));
    Factory =
        reinterpret_cast<TVirtualFileSystemFactory>(GetProcAddress(FHandle, "VirtualFileSystemFactory"));
    CreateFunc = reinterpret_cast<TCreateVirtualFileSystemFunc>(
        GetProcAddress(FHandle, "CreateVirtualFileSystemFunc"));
    TypeFunc =
        reinterpret_cast<TVirtualFileSystemTypeFunc>(GetProcAddress(FHandle, "VirtualFileSystemTypeFunc"));
}

TVFSFileSystemProvider::~TVFSFileSystemProvider() {
    if (FHandle) FreeLibrary(FHandle);
}

QString TVFSFileSystemProvider::FileName() const {
    return QFileInfo(FPath).fileName();
}

// The UTF-8 temporary lives until the call has returned; a provider must copy the text if it wants
// to keep it.
bool TVFSFileSystemProvider::IsValidConnectionString(const QString& AConnectionString) const {
    return IsValidConnectionStringFunc &&
           IsValidConnectionStringFunc(AConnectionString.toUtf8().constData()) != 0;
}

InterfacePtr<IVirtualFileSystem>
TVFSFileSystemProvider::CreateFileSystem(const QString& AConnectionString) const {
    if (!Factory) return nullptr;
    // Starts as null so that a factory that writes nothing does not leave a stray pointer behind.
    IVirtualFileSystem* fs = nullptr;
    Factory(&fs, AConnectionString.toUtf8().constData());
    return InterfacePtr<IVirtualFileSystem>::Adopt(fs);
}

bool TVFSFileSystemProvider::CreateStorage(const QString& AConnectionString) const {
    return CreateFunc && CreateFunc(AConnectionString.toUtf8().constData()) != 0;
}

TVFSFileSystemManager::TVFSFileSystemManager(const QString& AProgramFolder) {
    // A missing folder gives an empty list, and so a manager without providers.
    const QDir system(AProgramFolder + QStringLiteral("/System"));
    const QStringList found = system.entryList({QStringLiteral("FileSystem_*.so")},
                                               QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& name : found) {
        auto provider = std::make_unique<TVFSFileSystemProvider>(system.filePath(name));
        if (name.compare(cDefaultProviderName, Qt::CaseInsensitive) == 0) {
            // Not added to FProviders, so ProviderFor does not offer it for connection strings; it
            // is reached through DefaultProvider.
            FDefault = std::move(provider);
            continue;
        }
        // Keeps FProviders sorted by file name, which fixes the order in which ProviderFor asks.
        auto at = std::lower_bound(FProviders.begin(), FProviders.end(), name,
                                   [](const auto& p, const QString& n) { return p->FileName() < n; });
        if (at != FProviders.end() && (*at)->FileName() == name) continue; // duplicates refused
        FProviders.insert(at, std::move(provider));
    }
}

TVFSFileSystemManager::~TVFSFileSystemManager() = default;

// When two providers accept the same string, the one whose file name sorts first wins.
TVFSFileSystemProvider* TVFSFileSystemManager::ProviderFor(const QString& AConnectionString) const {
    for (const auto& provider : FProviders)
        if (provider->IsValidConnectionString(AConnectionString)) return provider.get();
    return nullptr;
}

InterfacePtr<IVirtualFileSystem>
TVFSFileSystemManager::CreateFileSystem(const QString& AConnectionString) const {
    TVFSFileSystemProvider* provider = ProviderFor(AConnectionString);
    // Null both when no provider accepts the string and when the accepting one yields no file
    // system; callers cannot tell these apart.
    return provider ? provider->CreateFileSystem(AConnectionString) : nullptr;
}

bool TVFSFileSystemManager::CreateStorageDevice(const QString& AConnectionString) const {
    TVFSFileSystemProvider* provider = ProviderFor(AConnectionString);
    return provider && provider->CreateStorage(AConnectionString);
}

} // namespace rackmere
