// The file-system provider libraries: System/FileSystem_*.so beside the executable, each
// serving the containers whose connection string it recognises. FileSystem_Native.so is
// the default provider, which serves every path outside a mapped drive.
#pragma once

#include <memory>
#include <vector>

#include <QString>

#include "rtl/binding/VFS_FileSystemInterface.h"
#include "platform/Modules.h"

namespace rackmere {

// One provider library and its four exports (each empty when missing).
class TVFSFileSystemProvider {
public:
    // Loads the library; one that fails to load keeps all four exports empty.
    explicit TVFSFileSystemProvider(const QString& APath);
    ~TVFSFileSystemProvider();
    TVFSFileSystemProvider(const TVFSFileSystemProvider&) = delete;
    TVFSFileSystemProvider& operator=(const TVFSFileSystemProvider&) = delete;

    const QString& Path() const { return FPath; }
    QString FileName() const;
    HMODULE Handle() const { return FHandle; }
    bool IsValidConnectionString(const QString& AConnectionString) const;
    // The file system of one container, or none (also without a factory).
    InterfacePtr<IVirtualFileSystem> CreateFileSystem(const QString& AConnectionString) const;
    bool CreateStorage(const QString& AConnectionString) const;

    TVFSIsValidConnectionStringFunc IsValidConnectionStringFunc = nullptr;
    TVirtualFileSystemFactory Factory = nullptr;
    TCreateVirtualFileSystemFunc CreateFunc = nullptr;
    TVirtualFileSystemTypeFunc TypeFunc = nullptr;

private:
    QString FPath;
    HMODULE FHandle = nullptr;
};

class TVFSFileSystemManager {
public:
    // Loads every <AProgramFolder>/System/FileSystem_*.so.
    explicit TVFSFileSystemManager(const QString& AProgramFolder);
    ~TVFSFileSystemManager();

    TVFSFileSystemProvider* DefaultProvider() const { return FDefault.get(); }
    // The other providers, sorted by file name (case-sensitive).
    const std::vector<std::unique_ptr<TVFSFileSystemProvider>>& Providers() const { return FProviders; }
    // The first listed provider that accepts the connection string; none when none does.
    TVFSFileSystemProvider* ProviderFor(const QString& AConnectionString) const;
    // That provider's file system; later providers are not tried.
    InterfacePtr<IVirtualFileSystem> CreateFileSystem(const QString& AConnectionString) const;
    bool CreateStorageDevice(const QString& AConnectionString) const;

private:
    std::unique_ptr<TVFSFileSystemProvider> FDefault;
    std::vector<std::unique_ptr<TVFSFileSystemProvider>> FProviders;
};

} // namespace rackmere
