// How the workspace reaches modules that are not part of this system: the version-control
// provider and server, the importer servers and modules, the design-file saver, the HDL
// editor's preferences, the instrument configurator, the portal cache and the design-item
// module. Each is found by name and bound by entry-point name; when it is absent the
// caller gets nil, false or no call. Libraries are taken from the installation's folders
// only (the system folder, then the program folder), never from the current folder or the
// search path, so that no library planted there is ever run.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <QStringList>

#include "platform/Modules.h"
#include "rtl/idl/PluginUnitInterfaces.h"

// The installed file of that name (letter case ignored), or empty.
QString InstalledModulePath(const QString& FileName);
// The installed module, already loaded or loaded now; nil when it is not installed or
// cannot be loaded. The caller owns a handle it loaded.
HMODULE LoadInstalledModule(const QString& FileName);
// The installed module only when the process has loaded it already.
HMODULE LoadedInstalledModule(const QString& FileName);

// The file names handed to version-control operations, in the order added; duplicates
// stay.
class TVcsFileNames : public TInterfacedObject<IVcsFileNamesImpl> {
public:
    void Clear() override { FNames.clear(); }
    void Add(const QString& FileName) override { FNames.push_back({FileName, nullptr}); }
    void AddWithObject(const QString& FileName, void* Item) override { FNames.push_back({FileName, Item}); }
    void Delete(int32_t Index) override;
    int32_t GetCount() override { return int32_t(FNames.size()); }
    QString GetFileName(int32_t Index) override;
    void* GetObject(int32_t Index) override;

private:
    struct TEntry {
        QString Name;
        void* Item;
    };
    const TEntry& At(int32_t Index) const;
    std::vector<TEntry> FNames;
};

// The provider of the running "VersionControl" server when it offers one (Module stays
// nil), else "Stavewick.dll" of the installation and its "ProviderFactory"; the module
// stays loaded and its handle is the caller's.
bool LoadSvnProvider(HMODULE& Module, InterfacePtr<ISVNVcsProvider>& Provider);
// The running "VersionControl" server module (it is not started here).
bool GetVersionControlManager(InterfacePtr<IVcsManager>& Manager);

// The servers "ImporterManager" and "LoadULKOPCB", started once when not running.
InterfacePtr<IImporterManager_ServerInterface> GetImporterManager();
InterfacePtr<IUlkoPcbLoader> GetUlkoPcbLoader();
// A file that the board loader opens as a design of kind 2.
bool IsUlkoNetlistFile(const QString& FileName);

bool LoadUlkoImporters();
bool ImportUlkoSchematicFile(const QString& FileName);
bool ImportUlkoLibraryFile(const QString& FileName);
void FreeUlkoImporters();

// The text the design-file saver gets for a project and an output file.
QString DsnSaverParameters(const QString& ProjectFileName, const QString& FileName);
bool RunCaploaderSaver(const QString& Params);
bool SaveProjectAsDsn(const QString& ProjectFileName, const QString& FileName);
bool RunCaploaderTests();

InterfacePtr<IInterface> GetPennantPreferences();
// The failure status of the configurator's entry point, else 0.
HRESULT GetConfiguratorManager(InterfacePtr<IConfiguratorManager>& Manager);

namespace rt_plugin_testing {
// Takes the module of that file as the configurator module (loading it) in place of the
// installed one; an empty path forgets it, so that the installed module is looked for again.
void SetTunewrightModule(const QString& AFileName);
} // namespace rt_plugin_testing
bool IsConfigurableInstrumentKind(const QString& Kind);

bool IsHostedByDesignPlatform();
HRESULT GetPortal(InterfacePtr<IInterface>& Portal);
HRESULT GetPortalCacheFin(InterfacePtr<IInterface>& Cache);
HRESULT GetReleasePortal(InterfacePtr<IInterface>& Portal);
// Only from a design-item module the process has loaded.
InterfacePtr<IInterface> GetLifeCycleManager();

// Neither a drive (":") nor a network path ("\\" at the start).
bool IsRelativePath(const QString& Path);
// Calls Callback for every file of Folder matching Mask (and of its subfolders); a file
// the callback refuses is reported and ends the walk of that folder only.
using TFileCallback = std::function<bool(void* UserData, const QString& FileName)>;
void ForEachFileInFolder(const QString& Mask, const QString& Folder, bool Recursive,
                         const TFileCallback& Callback, void* UserData);
extern const QStringList cExistingFileModeNames;
bool IsAppendNumberMode(const QString& Text);
