// Server names to loaded libraries: the mappings come from System/ModuleMappings.Ini
// beside the executable; each library is loaded once and its handle kept by name.
#pragma once

#include <cstdint>
#include <memory>

#include <QString>
#include <QStringList>

#include "platform/IniFiles.h"
#include "platform/Modules.h"
#include "rtl/util/RT_NameMap.h"

namespace rackmere {

class TModuleManager {
public:
    // Reads <AProgramFolder>/System/ModuleMappings.Ini; a missing file maps nothing.
    explicit TModuleManager(const QString& AProgramFolder);
    // Frees the lists only: libraries still loaded stay loaded.
    ~TModuleManager();

    // The full path of the server's library; the System folder itself when the name has
    // no mapping (so that loading it fails).
    QString GetServerLibraryPath(const QString& AServerName) const;
    // Loads the library on first use; nullptr when it cannot be loaded. A failed load is
    // remembered and not retried.
    HMODULE LoadServerLibrary(const QString& AServerName);
    // Frees the library and forgets it; false when the name has no entry.
    bool UnloadServerLibrary(const QString& AServerName);
    // Reads the mappings file again and forgets the loads that failed, so that a server
    // installed since is loaded at the next start.
    void ReloadMappings();
    // Whether the server's library was asked for and could not be loaded.
    bool HasFailedLoad(const QString& AServerName) const {
        const HMODULE* known = FLibraries.Find(AServerName);
        return known && !*known;
    }
    // Counts the changes to the mappings and the forgotten entries: an answer that a server
    // has no library holds while this stays the same.
    uint64_t Generation() const { return FGeneration; }

    // Every mapped module whose file is missing or cannot be loaded, one line each naming
    // the server, its file and the reason; the files are checked, not loaded.
    QStringList MappedModuleProblems() const;
    // Why the server's module cannot be loaded (no mapping, a missing or broken file, a
    // load that failed); empty when nothing is known against it.
    QString ModuleProblem(const QString& AServerName) const;

    QString SystemFolder() const { return FSystemFolder; }
    // Whether the name has an entry (a loaded library, or a load that failed).
    bool HasLibraryEntry(const QString& AServerName) const { return FLibraries.Contains(AServerName); }

private:
    QString FSystemFolder;
    // Not owned: the libraries stay loaded until unloaded by name. nullptr for a failed load.
    TNameMap<HMODULE> FLibraries;
    std::unique_ptr<TMemIniFile> FMappings;
    uint64_t FGeneration = 0;
};

} // namespace rackmere
