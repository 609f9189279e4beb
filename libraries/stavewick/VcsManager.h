// The version-control server's manager: the working copies of SVN database libraries under
// one base folder (VersionControl/ of the settings root). A search path entry's working
// folder is the repository's last name followed by the entry's path below the repository;
// before a model file is looked up, each entry's copy is checked out there, or updated.
#pragma once

#include <QStringList>

#include "rtl/idl/PluginUnitInterfaces.h"

namespace stavewick {

// The entries of a search path: ";" between them, each possibly in "'" quotes.
QStringList SearchPathEntries(const QString& APath);

class TVcsManager : public TInterfacedObject<IVcsManagerImpl> {
public:
    bool CheckDatabaseLibrary(const InterfacePtr<IInterface>& ALibrary) override;
    // Every entry is brought up to date; raises with the reasons of those that failed.
    void UpdateDatabaseLibrary(const InterfacePtr<IInterface>& ALibrary) override;
    QString GetBaseFolder() override;
    QString GetWorkingFolder(const QString& AEntry, const QString& ARepositoryURL) override;
};

} // namespace stavewick
