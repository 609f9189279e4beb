#include "rtl/device/Rt_ModuleBinder.h"

#include <vector>

#include <QDir>

#include "platform/SettingsRoot.h"

namespace {

QString& FolderOverride() {
    static QString folder;
    return folder;
}

uint64_t& BindCount() {
    static uint64_t count = 0;
    return count;
}

std::vector<TBoundModule*>& BoundModules() {
    static std::vector<TBoundModule*> modules;
    return modules;
}

std::vector<void (*)()>& ForgetHooks() {
    static std::vector<void (*)()> hooks;
    return hooks;
}

} // namespace

TBoundModule::TBoundModule(const char* AFileName, TModuleSearch ASearch)
    : FFileName(AFileName)
    , FSearch(ASearch) {
    BoundModules().push_back(this);
}

HMODULE TBoundModule::HandleIfLoaded() {
    if (FHandle) return FHandle;
    ++BindCount();
    const QString name = QString::fromLatin1(FFileName);
    const QString folder = FolderOverride();
    FHandle = folder.isEmpty() ? GetModuleHandle(name) : GetModuleHandle(QDir(folder).filePath(name));
    return FHandle;
}

HMODULE TBoundModule::Handle() {
    if (FHandle) return FHandle;
    if (HandleIfLoaded() || FSearch == TModuleSearch::LoadedOnly) return FHandle;
    const QString name = QString::fromLatin1(FFileName);
    const QString folder = FolderOverride();
    if (!folder.isEmpty())
        FHandle = LoadLibrary(QDir(folder).filePath(name));
    else if (FSearch == TModuleSearch::SystemFolder)
        FHandle = LoadLibrary(QDir(ProgramFolder()).filePath(u"System/"_qs + name));
    else
        FHandle = LoadLibrary(name);
    FLoadedHere = FHandle != nullptr;
    return FHandle;
}

void* TBoundModule::Export(const char* AName) {
    return FHandle ? GetProcAddress(FHandle, AName) : nullptr;
}

void TBoundModule::Unload() {
    // A module found already loaded belongs to whoever loaded it: only forget it.
    if (FHandle && FLoadedHere) FreeLibrary(FHandle);
    Forget();
}

void CheckExportStatus(HRESULT AStatus) {
    if (AStatus != S_OK) throw ESafecallException(AStatus);
}

namespace rt_device_testing {

void SetModuleFolderOverride(const QString& AFolder) {
    FolderOverride() = AFolder;
}
QString ModuleFolderOverride() {
    return FolderOverride();
}
uint64_t ModuleBindCount() {
    return BindCount();
}

void ForgetAllBindings() {
    for (TBoundModule* module : BoundModules())
        module->Forget();
    for (auto hook : ForgetHooks())
        hook();
}

void AddForgetHook(void (*AHook)()) {
    ForgetHooks().push_back(AHook);
}

} // namespace rt_device_testing
