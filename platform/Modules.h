// Loading of modules by file name over dlopen/dlsym.
#pragma once

#include <QString>

#if defined(__GNUC__)
#define RACKMERE_EXPORT extern "C" __attribute__((visibility("default")))
#else
#define RACKMERE_EXPORT extern "C"
#endif

using HMODULE = void*;

// Loads a module (or takes another reference to one already loaded); nullptr on failure,
// with the loader's reason in LastModuleError().
HMODULE LoadLibrary(const QString& fileName);
// The handle of a module that is already loaded, without loading it; nullptr if not loaded.
// A name without a folder matches a loaded module of that file name, ignoring case.
HMODULE GetModuleHandle(const QString& fileName);
// The running executable's own handle: the host's exports are looked up on it.
HMODULE GetHostModuleHandle();
void* GetProcAddress(HMODULE module, const char* name);
bool FreeLibrary(HMODULE module);
QString LastModuleError();
// File name of the module that contains `address` (a function of that module), with
// symbolic links resolved.
QString GetModuleFileName(const void* address);
// Whether `address` is still an export named `name` of a loaded module: a cached export of
// a module unloaded since is not (its address is unmapped or belongs to another module).
bool IsLoadedExport(const void* address, const char* name);
