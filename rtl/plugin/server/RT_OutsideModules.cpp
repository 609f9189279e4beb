/*
 * Finds optional libraries in the installation's folders and optional servers through the client,
 * and turns both into typed calls or interfaces. InstalledModulePath decides which file counts,
 * and the module functions look up or load that path before an entry point is bound by name.
 * Handles of the importers, preferences, configurator and portal stay in file-level variables once
 * found, so a failed lookup is repeated at a later call. Absence is an ordinary outcome: callers
 * must test the interface they get even when the status is S_OK. Path, folder-walk and file-naming
 * helpers stand at the end.
 */
#include "rtl/plugin/server/RT_OutsideModules.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "platform/Exception.h"
#include "platform/Safecall.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/files/Rt_FileUtil.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "rtl/idl/LifeCycleInterfaces.h"

namespace {

// The cast is unchecked, so Proc must match the signature and calling convention the module
// exports. A null module and a missing name both give null, which lets callers test just the
// returned pointer.
template <class Proc> Proc Entry(HMODULE Module, const char* Name) {
    return Module ? reinterpret_cast<Proc>(GetProcAddress(Module, Name)) : nullptr;
}

// Asks the client's servers first and starts the named one only when that yields no interface. The
// second ask runs only if StartServer reports success, so one call makes at most one start
// attempt.
template <class T> InterfacePtr<T> ServerInterface(const QString& Name) {
    InterfacePtr<IClient> client = Client();
    if (!client) return nullptr;
    const auto ask = [&] {
        InterfacePtr<T> result;
        if (InterfacePtr<IServerModule> module = client->GetServerModuleByName(Name))
            Supports(module, result);
        return result;
    };
    InterfacePtr<T> result = ask();
    if (!result && client->StartServer(Name)) result = ask();
    return result;
}

// The entry points are kept untyped and cast where they are called. Either may be null while
// Module is set, so a loaded module does not prove that its functions exist.
struct TImporter {
    HMODULE Module = nullptr;
    void* IsBinaryFile = nullptr;
    void* TranslateAndLoad = nullptr;
};
TImporter gLibImporter;
TImporter gSchImporter;
HMODULE gPennant = nullptr;
HMODULE gTunewright = nullptr;

struct TPortalCache {
    HMODULE Module = nullptr;
    void* Proc = nullptr;
};
// GetPortal and GetPortalCacheFin share this handle, while GetReleasePortal keeps its own handle
// and entry in gReleasePortal.
HMODULE gPortalModule = nullptr;
void* gGetPortal = nullptr;
void* gGetCacheFin = nullptr;
TPortalCache gReleasePortal;

using TInterfaceEntry = HRESULT (*)(IInterface** Result);

// Clears Result first, so no earlier interface survives a missing entry or a failure. A null Proc
// is S_OK with a null Result.
HRESULT CallInterfaceEntry(void* Proc, InterfacePtr<IInterface>& Result) {
    Result = nullptr;
    if (!Proc) return S_OK;
    // An exception from the module ends here and becomes a status, because callers of the portal
    // functions expect an HRESULT.
    try {
        return reinterpret_cast<TInterfaceEntry>(Proc)(Result.Put());
    } catch (...) {
        return HandleSafecallException(E_UNEXPECTED);
    }
}

// Inside the design platform the module is only looked up, never loaded, so the answer stays null
// until the host has loaded it. In any other program it is loaded on demand.
HMODULE PortalModule() {
    if (!IsHostedByDesignPlatform()) return LoadInstalledModule(QStringLiteral("VarnoxPortalCache.so"));
    return LoadedInstalledModule(QStringLiteral("VarnoxPortalCache.so"));
}

// The library is loaded and given back within each call. True means that it could be loaded: an
// entry point that is not found is skipped and still gives true.
bool RunCaploader(const char* EntryName, const QByteArray* Params) {
    const QString path = InstalledModulePath(QStringLiteral("Caploader.DLL"));
    if (path.isEmpty()) return false;
    HMODULE module = LoadLibrary(path);
    if (!module) return false;
    // Declared after the load succeeded, so the handle is given back on every way out, including
    // an exception from the entry point.
    struct TFree {
        HMODULE Module;
        ~TFree() { FreeLibrary(Module); }
    } free{module};
    // Params chooses the signature as well as the argument: with it the entry takes a text,
    // without it nothing. The bytes belong to the caller and outlive the call.
    if (Params) {
        if (auto saver = Entry<void (*)(const char*)>(module, EntryName)) saver(Params->constData());
    } else if (auto run = Entry<void (*)()>(module, EntryName)) {
        run();
    }
    return true;
}

} // namespace

QString InstalledModulePath(const QString& FileName) {
    // Only a bare file name is accepted. A name such as "../x.so" contains a separator and gives
    // an empty path, so the search cannot leave the two folders.
    if (FileName.isEmpty() || FileName.contains(u'/') || FileName.contains(u'\\')) return QString();
    // The order matters: a file in the system folder hides one of the same name in the program
    // folder.
    for (const QString& folder :
         {SpecialFolder_VarnoxSystem(), QCoreApplication::applicationDirPath() + u'/'}) {
        const QString path = FindFileIgnoringCase(folder + FileName);
        if (!path.isEmpty() && QFileInfo(path).isFile()) return path;
    }
    return QString();
}

HMODULE LoadedInstalledModule(const QString& FileName) {
    const QString path = InstalledModulePath(FileName);
    return path.isEmpty() ? nullptr : GetModuleHandle(path);
}

HMODULE LoadInstalledModule(const QString& FileName) {
    const QString path = InstalledModulePath(FileName);
    if (path.isEmpty()) return nullptr;
    // A module already in the process is reused before a load is tried.
    if (HMODULE loaded = GetModuleHandle(path)) return loaded;
    return LoadLibrary(path);
}

// TVcsFileNames

const TVcsFileNames::TEntry& TVcsFileNames::At(int32_t Index) const {
    if (Index < 0 || Index >= int32_t(FNames.size()))
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return FNames[size_t(Index)];
}

void TVcsFileNames::Delete(int32_t Index) {
    // Called for its bounds check alone: erase with an index outside the list would be undefined
    // behaviour, while At throws EListError.
    At(Index);
    FNames.erase(FNames.begin() + Index);
}

QString TVcsFileNames::GetFileName(int32_t Index) {
    return At(Index).Name;
}

void* TVcsFileNames::GetObject(int32_t Index) {
    return At(Index).Item;
}

// Both outputs are cleared first. On success a null Module tells the caller that a running server
// supplied the provider and there is no handle to look after.
bool LoadSvnProvider(HMODULE& Module, InterfacePtr<ISVNVcsProvider>& Provider) {
    Module = nullptr;
    Provider = nullptr;
    // A running version-control server is the provider module of the client's own
    // installation: its provider comes first (the module stays the server's).
    if (const InterfacePtr<IClient> client = Client())
        if (const InterfacePtr<IServerModule> server =
                client->GetServerModuleByName(QStringLiteral("VersionControl")))
            if (Supports(server, Provider)) return true;
    // Module can be set even when the result is false, namely when the library loads but has no
    // factory or its provider lacks the SVN interface.
    Module = LoadInstalledModule(QStringLiteral("Stavewick.so"));
    auto factory = Entry<void (*)(IVcsProvider**)>(Module, "ProviderFactory");
    if (!factory) return false;
    // The factory hands out the general interface, and the SVN one is then asked of that object.
    InterfacePtr<IVcsProvider> provider;
    factory(provider.Put());
    return provider && Supports(provider, Provider);
}

bool GetVersionControlManager(InterfacePtr<IVcsManager>& Manager) {
    Manager = nullptr;
    InterfacePtr<IClient> client = Client();
    if (!client) return false;
    InterfacePtr<IServerModule> server = client->GetServerModuleByName(QStringLiteral("VersionControl"));
    return server && Supports(server, Manager);
}

InterfacePtr<IImporterManager_ServerInterface> GetImporterManager() {
    return ServerInterface<IImporterManager_ServerInterface>(QStringLiteral("ImporterManager"));
}

InterfacePtr<IUlkoPcbLoader> GetUlkoPcbLoader() {
    return ServerInterface<IUlkoPcbLoader>(QStringLiteral("LoadULKOPCB"));
}

bool IsUlkoNetlistFile(const QString& FileName) {
    InterfacePtr<IUlkoPcbLoader> loader = GetUlkoPcbLoader();
    if (!loader) return false;
    InterfacePtr<IInterface> design = loader->OpenDesign(FileName);
    bool result = false;
    try {
        // Both this call and the release need the loader that opened the design; an exception here
        // still passes through ReleaseDesign before it goes on to the caller.
        result = design && loader->GetDesignKind(design) == 2;
    } catch (...) {
        loader->ReleaseDesign(design);
        throw;
    }
    loader->ReleaseDesign(design);
    return result;
}

// Loads the library importer first and stops if it is absent, so a schematic import also needs the
// library module. True promises both modules but not their entry points, which the import
// functions test themselves.
bool LoadUlkoImporters() {
    if (!gLibImporter.Module) {
        gLibImporter.Module = LoadInstalledModule(QStringLiteral("UlkoLibImporter.Dll"));
        if (!gLibImporter.Module) return false;
        gLibImporter.IsBinaryFile = GetProcAddress(gLibImporter.Module, "IsUlkoLibraryBinaryFile");
        gLibImporter.TranslateAndLoad =
            GetProcAddress(gLibImporter.Module, "TranslateAndLoadUlkoLibraryFile");
    }
    // Reached with the library importer in place. After an earlier failure of the schematic module
    // alone, only that one is tried again.
    if (gSchImporter.Module) return true;
    gSchImporter.Module = LoadInstalledModule(QStringLiteral("UlkoSchImporter.Dll"));
    if (!gSchImporter.Module) return false;
    gSchImporter.IsBinaryFile = GetProcAddress(gSchImporter.Module, "IsUlkoSchBinaryFile");
    gSchImporter.TranslateAndLoad = GetProcAddress(gSchImporter.Module, "TranslateAndLoadUlkoSchFile");
    return true;
}

bool ImportUlkoSchematicFile(const QString& FileName) {
    if (!LoadUlkoImporters() || !gSchImporter.TranslateAndLoad) return false;
    // Held in a variable because the importer gets a bare pointer into these bytes, which must
    // live until it returns.
    const QByteArray name = FileName.toUtf8();
    return reinterpret_cast<bool (*)(const char*, const char*)>(gSchImporter.TranslateAndLoad)(
        name.constData(), "");
}

bool ImportUlkoLibraryFile(const QString& FileName) {
    if (!LoadUlkoImporters() || !gLibImporter.TranslateAndLoad) return false;
    const QByteArray name = FileName.toUtf8();
    return reinterpret_cast<bool (*)(const char*)>(gLibImporter.TranslateAndLoad)(name.constData());
}

void FreeUlkoImporters() {
    // Resetting each entry clears the function pointers together with the handle; a pointer left
    // behind would lead into an unloaded module. The next import loads both again.
    for (TImporter* importer : {&gLibImporter, &gSchImporter}) {
        if (importer->Module) FreeLibrary(importer->Module);
        *importer = TImporter();
    }
}

// For project "/p/a.prj" and file "/p/a.dsn" the text is
// "ProjectFileName=/p/a.prj|FileName=/p/a.dsn | FileType=DSN". Only the last separator has spaces
// around it.
QString DsnSaverParameters(const QString& ProjectFileName, const QString& FileName) {
    return QStringLiteral("ProjectFileName=") + ProjectFileName + QStringLiteral("|FileName=") + FileName +
           QStringLiteral(" | FileType=DSN");
}

// The result tells whether the saver module could be loaded, not whether a file was written.
bool RunCaploaderSaver(const QString& Params) {
    const QByteArray params = Params.toUtf8();
    return RunCaploader("OrCad71Saver", &params);
}

bool SaveProjectAsDsn(const QString& ProjectFileName, const QString& FileName) {
    return RunCaploaderSaver(DsnSaverParameters(ProjectFileName, FileName));
}

bool RunCaploaderTests() {
    return RunCaploader("RunTests", nullptr);
}

InterfacePtr<IInterface> GetPennantPreferences() {
    if (!gPennant) {
        gPennant = LoadedInstalledModule(QStringLiteral("Pennant.so"));
        if (!gPennant)
            if (InterfacePtr<IClient> client = Client()) {
                // The start's result is not used; what counts is whether the module is in the
                // process afterwards, which the next lookup finds out.
                client->StartServer(QStringLiteral("PENNANT"));
                gPennant = LoadedInstalledModule(QStringLiteral("Pennant.so"));
            }
    }
    InterfacePtr<IInterface> result;
    if (auto entry = Entry<void (*)(IInterface**)>(gPennant, "GetPennantPreferences")) entry(result.Put());
    return result;
}

HRESULT GetConfiguratorManager(InterfacePtr<IConfiguratorManager>& Manager) {
    Manager = nullptr;
    if (!gTunewright) gTunewright = LoadInstalledModule(QStringLiteral("Tunewright.DLL"));
    auto entry = Entry<HRESULT (*)(IConfiguratorManager**)>(gTunewright, "GetConfiguratorManager");
    if (!entry) return S_OK;
    try {
        // SafecallCheck turns a failing status into an exception, so a returned failure and one
        // thrown as ESafecallException take the same path below: Manager is cleared and the status
        // returned.
        SafecallCheck(entry(Manager.Put()));
        return S_OK;
    } catch (const ESafecallException& e) {
        Manager = nullptr;
        return e.Status();
    }
}

void rt_plugin_testing::SetTunewrightModule(const QString& AFileName) {
    // Remembers only what this function loaded, so the installed configurator module is never
    // freed here. If the new load fails, the null handle makes the next GetConfiguratorManager
    // look for the installed module.
    static HMODULE taken = nullptr;
    if (taken) FreeLibrary(taken);
    taken = AFileName.isEmpty() ? nullptr : LoadLibrary(AFileName);
    gTunewright = taken;
}

bool IsConfigurableInstrumentKind(const QString& Kind) {
    return Kind.compare(QStringLiteral("DIGITAL_IO"), Qt::CaseInsensitive) == 0 ||
           Kind.compare(QStringLiteral("MEMORY_INSTRUMENT"), Qt::CaseInsensitive) == 0;
}

// Only the executable's file name counts, in any letter case: "jkw.exe" matches, whatever its
// folder.
bool IsHostedByDesignPlatform() {
    return QFileInfo(QCoreApplication::applicationFilePath())
               .fileName()
               .compare(QStringLiteral("JKW.EXE"), Qt::CaseInsensitive) == 0;
}

HRESULT GetPortal(InterfacePtr<IInterface>& Portal) {
    if (!gPortalModule) gPortalModule = PortalModule();
    // The entry is looked up again at each call until it is found, unlike in GetReleasePortal.
    if (!gGetPortal) gGetPortal = gPortalModule ? GetProcAddress(gPortalModule, "GetPortal") : nullptr;
    return CallInterfaceEntry(gGetPortal, Portal);
}

HRESULT GetPortalCacheFin(InterfacePtr<IInterface>& Cache) {
    if (!gPortalModule) gPortalModule = PortalModule();
    if (!gGetCacheFin) gGetCacheFin = gPortalModule ? GetProcAddress(gPortalModule, "GetCache_FIN") : nullptr;
    return CallInterfaceEntry(gGetCacheFin, Cache);
}

HRESULT GetReleasePortal(InterfacePtr<IInterface>& Portal) {
    if (!gReleasePortal.Module) {
        gReleasePortal.Module = PortalModule();
        // The entry is looked for with the module only; a module without it is not asked again.
        if (gReleasePortal.Module) gReleasePortal.Proc = GetProcAddress(gReleasePortal.Module, "GetPortal");
    }
    return CallInterfaceEntry(gReleasePortal.Proc, Portal);
}

// An entry point that exists settles the answer, even a null one; the client is asked only when
// there is no module or no entry.
InterfacePtr<IInterface> GetLifeCycleManager() {
    InterfacePtr<IInterface> result;
    // The module loaded from this program's system folder answers; else the client's running
    // design-item server, whose module is that of the client's own installation (the program
    // folder the client was started over, where this process's own folder holds none).
    if (auto entry = Entry<void (*)(IInterface**)>(LoadedInstalledModule(QStringLiteral("Ledgerkeep.dll")),
                                                   "GetLifeCycleManager")) {
        entry(result.Put());
        return result;
    }
    if (const InterfacePtr<IClient> client = Client())
        if (const InterfacePtr<IServerModule> server =
                client->GetServerModuleByName(QStringLiteral("Ledgerkeep")))
            if (InterfacePtr<ILifeCycleManager> manager; Supports(server, manager)) return manager;
    return result;
}

// "lib/a.dsn" is relative; "C:/a.dsn" and "\\host\a.dsn" are not. A colon anywhere in the text
// makes the path count as not relative.
bool IsRelativePath(const QString& Path) {
    return !Path.contains(u':') && !Path.startsWith(QStringLiteral("\\\\"));
}

void ForEachFileInFolder(const QString& Mask, const QString& Folder, bool Recursive,
                         const TFileCallback& Callback, void* UserData) {
    QString folder = Folder;
    if (!folder.endsWith(u'/')) folder += u'/';
    const QDir dir(folder);
    // The names are collected before the first callback, so files that the callback creates or
    // removes do not change this list. Files come in name order, before any subfolder.
    for (const QString& name : dir.entryList({Mask}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        // A refusal also skips the subfolders of this folder. Nothing is returned to the caller,
        // so a walk started from a parent goes on with the next sibling.
        if (!Callback(UserData, folder + name)) {
            ShowError(QStringLiteral("Error Processing File\n\n") + folder + name);
            return;
        }
    }
    if (!Recursive) return;
    // Mask is not applied to folder names: every subfolder is entered, hidden ones included.
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name))
        ForEachFileInFolder(Mask, folder + name, true, Callback, UserData);
}

// The order is relied on: IsAppendNumberMode compares with the entry at index 1.
const QStringList cExistingFileModeNames = {QStringLiteral("Overwrite Existing Files"),
                                            QStringLiteral("Append Incrementing Number To File Names")};

bool IsAppendNumberMode(const QString& Text) {
    return Text.compare(cExistingFileModeNames[1], Qt::CaseInsensitive) == 0;
}
