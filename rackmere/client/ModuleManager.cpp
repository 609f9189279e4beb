/*
 * Turns server names into loaded libraries through the mappings in System/ModuleMappings.Ini, and
 * remembers the outcome of each load by name. A failed load is remembered too, as a null handle,
 * so it is logged once and not tried again until that name is unloaded or the mappings are
 * reloaded. Both of those raise the generation count.
 */
#include "rackmere/client/ModuleManager.h"

#include <QDir>
#include <QFileInfo>

#include "platform/ModuleFile.h"
#include "platform/StringList.h"

#include "rackmere/client/HostLog.h"

namespace rackmere {

TModuleManager::TModuleManager(const QString& AProgramFolder)
    : FSystemFolder(QDir(AProgramFolder).filePath(QStringLiteral("System")))
    , FMappings(std::make_unique<TMemIniFile>(FSystemFolder + QStringLiteral("/ModuleMappings.Ini"))) {}

TModuleManager::~TModuleManager() = default;

QString TModuleManager::GetServerLibraryPath(const QString& AServerName) const {
    QString fileName = FMappings->ReadString(QStringLiteral("Mappings"), AServerName, QString()).trimmed();
    // The host's assertion handler does nothing, so a missing mapping goes on to a load
    // of the System folder itself, which fails.
    fileName.replace(u'\\', u'/');
    // A value "Lib\A.so" gives "<System>/Lib/A.so"; a missing or blank one leaves the path ending
    // in "/", which LoadServerLibrary and ModuleProblem test for.
    return FSystemFolder + u'/' + fileName;
}

HMODULE TModuleManager::LoadServerLibrary(const QString& AServerName) {
    if (const HMODULE* known = FLibraries.Find(AServerName)) return *known;
    const QString path = GetServerLibraryPath(AServerName);
    HMODULE handle = path.endsWith(u'/') ? nullptr : LoadLibrary(path);
    if (!handle)
        HostLog_Write(
            QStringLiteral("Server %1 not loaded from %2: %3")
                .arg(AServerName, path,
                     path.endsWith(u'/') ? QStringLiteral("no usable mapping") : LastModuleError()));
    FLibraries.Add(AServerName, handle);
    return handle;
}

// True means an entry was dropped, even one whose load had failed and so had nothing to free.
bool TModuleManager::UnloadServerLibrary(const QString& AServerName) {
    const HMODULE* known = FLibraries.Find(AServerName);
    if (!known) return false;
    if (HMODULE handle = *known) FreeLibrary(handle);
    FLibraries.Remove(AServerName);
    ++FGeneration;
    return true;
}

// Checks the mapped names without loading any library; the list is empty when no problem is found.
QStringList TModuleManager::MappedModuleProblems() const {
    QStringList problems;
    TStringList names;
    FMappings->ReadSection(QStringLiteral("Mappings"), names);
    for (int i = 0; i < names.Count(); ++i)
        if (const QString problem = ModuleProblem(names[i]); !problem.isEmpty())
            problems << QStringLiteral("Module %1 cannot be loaded: %2").arg(names[i], problem);
    return problems;
}

QString TModuleManager::ModuleProblem(const QString& AServerName) const {
    const QString path = GetServerLibraryPath(AServerName);
    if (path.endsWith(u'/')) return QStringLiteral("no file is mapped for it in ModuleMappings.Ini");
    if (!QFileInfo::exists(path)) return QStringLiteral("%1 is missing").arg(path);
    if (const QString problem = ModuleFileProblem(path); !problem.isEmpty()) return problem;
    // Comes last because a load can fail although the file passes the checks above.
    if (HasFailedLoad(AServerName)) return QStringLiteral("%1 failed to load (the log says why)").arg(path);
    return QString();
}

void TModuleManager::ReloadMappings() {
    FMappings = std::make_unique<TMemIniFile>(FSystemFolder + QStringLiteral("/ModuleMappings.Ini"));
    // Only failed entries go, so their next request tries the new mapping; a loaded library keeps
    // its handle even if its mapping changed.
    for (const QString& name : FLibraries.Names())
        if (HasFailedLoad(name)) FLibraries.Remove(name);
    ++FGeneration;
}

} // namespace rackmere
