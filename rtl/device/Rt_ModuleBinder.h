// Binding of other modules by file name: the binders of the device runtime reach their
// exports at run time and keep the module handle once found.
#pragma once

#include <cstdint>

#include <QString>

#include "platform/Exception.h"
#include "platform/Interfaces.h"
#include "platform/Modules.h"

// Where a module that is not loaded yet is looked for.
enum class TModuleSearch {
    SystemFolder, // the program folder's "System" subfolder
    SearchOrder,  // the loader's own search order (bare file name)
    LoadedOnly,   // never loaded from here: only a module already in the process counts
};

// One module that a binder reaches by name. The handle is kept once found; while it is
// empty, every call to Handle() looks again.
class TBoundModule {
public:
    TBoundModule(const char* AFileName, TModuleSearch ASearch);
    TBoundModule(const TBoundModule&) = delete;
    TBoundModule& operator=(const TBoundModule&) = delete;

    // The module already loaded under the file name, else (unless LoadedOnly) the module
    // loaded from where the search says; nullptr when neither works.
    HMODULE Handle();
    HMODULE CachedHandle() const { return FHandle; }
    // Looks for an already loaded module only, and keeps it when found.
    HMODULE HandleIfLoaded();
    // The export of that name in the bound module (no caching); nullptr when either is missing.
    void* Export(const char* AName);
    // Forgets the handle, freeing the module when this binder loaded it.
    void Unload();
    // Forgets the handle without freeing the module.
    void Forget() {
        FHandle = nullptr;
        FLoadedHere = false;
    }
    const char* FileName() const { return FFileName; }

private:
    const char* FFileName;
    TModuleSearch FSearch;
    HMODULE FHandle = nullptr;
    bool FLoadedHere = false;
};

// Raises ESafecallException for a non-zero status of a bound export.
void CheckExportStatus(HRESULT AStatus);

// Calls an export of the shape HRESULT (I** Out) and answers its interface; none for no
// export; a non-zero status is raised and nothing is answered.
template <class I> InterfacePtr<I> CallInterfaceExport(void* AProc) {
    InterfacePtr<I> result;
    if (!AProc) return result;
    InterfacePtr<I> found;
    CheckExportStatus(reinterpret_cast<HRESULT (*)(I**)>(AProc)(found.Put()));
    result = found;
    return result;
}

namespace rt_device_testing {
// Tests point the binders at a folder of stand-in modules: every module is then looked
// for (loaded or not) only as <folder>/<file name>. Empty restores the normal search.
void SetModuleFolderOverride(const QString& AFolder);
QString ModuleFolderOverride();
// How many times a binder has gone looking for a module it did not hold.
uint64_t ModuleBindCount();
// Forgets every binder's handle and cached export, so that a test starts unbound.
void ForgetAllBindings();
// Registers what ForgetAllBindings also clears (cached export pointers of a unit).
void AddForgetHook(void (*AHook)());
} // namespace rt_device_testing
