// Design items found in the KiCad libraries a project and its user have: symbols through the
// symbol library tables ("sym-lib-table" of the project, then the user's) and the installed
// symbol libraries, footprints through the footprint library tables. A library identifier is
// a library's nickname or the path of its ".kicad_sym" file; a component name may carry its
// library as "<nickname>:<name>". A table that cannot be read finds nothing and says why.
#pragma once

#include <QString>
#include <QStringList>

#include "rtl/idl/ClientServerInterfaces.h"

namespace ledgerkeep {

// The installed symbol libraries' folder.
QString InstalledSymbolFolder();

struct TFoundSymbol {
    QString LibraryPath;    // the ".kicad_sym" file
    QString Name;           // the symbol's name in it
    QString Footprint;      // its "Footprint" field ("<nickname>:<name>"), or empty
    QStringList Parameters; // "MItem0=...|Mfr0=..." parts of the fields the library has
};

class TKicadItems {
public:
    // AProjectFolder: where the project's tables are and what ${KIPRJMOD} stands for.
    explicit TKicadItems(QString AProjectFolder);

    // False when the symbol is not found (Error() says why when a library or table is damaged).
    bool FindSymbol(TLibIdentifierKind AKind, const QString& ALibrary, const QString& AName,
                    TFoundSymbol& AFound);
    // The footprint file of a model of the component: the model named "<nickname>:<name>",
    // or of a plain name the component's own footprint, else the first of the footprint tables'
    // libraries that has it; empty when not found.
    QString FootprintFile(TLibIdentifierKind AKind, const QString& ALibrary, const QString& AComponent,
                          const QString& AModelName);

    const QString& Error() const { return FError; }

private:
    QString SymbolLibraryFile(TLibIdentifierKind AKind, const QString& ANickname);
    QString TableFile(const QString& ATable, const QString& ANickname);
    QStringList FootprintNicknames();

    QString FProjectFolder;
    QString FError;
};

} // namespace ledgerkeep
