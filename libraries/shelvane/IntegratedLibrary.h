// Integrated libraries over KiCad's library files. An integrated library (".IntLib") is a zip
// archive of the package's source libraries as they were when it was compiled:
//   <name>.kicad_sym                  a symbol library, at the top
//   <library>.pretty/<name>.kicad_mod a footprint of a footprint library
// Nothing else is taken in; an entry of any other form, or one that would leave the folder
// it is extracted into, makes the library unreadable. Symbol libraries are read through the
// runtime's s-expression reader: their symbols in file order, each with its properties in
// order and its footprint (the "Footprint" property, "<library>:<footprint>").
#pragma once

#include <map>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "platform/Exception.h"

namespace shelvane {

class EIntLibError : public Exception {
public:
    using Exception::Exception;
};

struct TLibrarySymbol {
    QString Name;
    // In the file's order, the symbol's own, then those it takes from the symbol it extends.
    std::vector<std::pair<QString, QString>> Properties;
    QString Property(const QString& AName) const;
    // The footprint's library and name, parted at the ":"; empty when it has none.
    QString FootprintLibrary() const { return Property(QStringLiteral("Footprint")).section(u':', 0, -2); }
    QString FootprintName() const { return Property(QStringLiteral("Footprint")).section(u':', -1); }
};

// The symbols of a ".kicad_sym" file's bytes; File names the file in the errors. Raises
// EIntLibError with the file, line and column of a fault.
std::vector<TLibrarySymbol> ReadSymbolLibrary(const QByteArray& ABytes, const QString& AFile);

// The footprint's name of a ".kicad_mod" file's bytes ("(footprint "<name>" ...)" or, in
// older libraries, "(module ...)"); raises as ReadSymbolLibrary does.
QString ReadFootprintName(const QByteArray& ABytes, const QString& AFile);

class TIntegratedLibrary {
public:
    // Reads the archive at APath (through the whole-file reader); raises EIntLibError naming
    // the file and the entry at fault.
    static TIntegratedLibrary Read(const QString& APath);
    // The archive of the source files given (".kicad_sym" files, ".kicad_mod" files of a
    // ".pretty" folder, ".pretty" folders whole), each read and checked first; raises
    // naming the first that cannot be read or is not a library.
    static QByteArray Build(const QStringList& ASources);

    // Entry names in archive order, and an entry's bytes.
    const QStringList& Entries() const { return FEntries; }
    const QByteArray& Bytes(const QString& AEntry) const;
    // The symbols of its symbol libraries, in entry order, and the symbol library (entry)
    // each came from.
    const std::vector<TLibrarySymbol>& Symbols() const { return FSymbols; }
    const QStringList& SymbolSources() const { return FSymbolSources; }
    // The footprint entries by "<library>:<name>" (library: the folder's name without
    // ".pretty").
    QString FootprintEntry(const QString& ALibrary, const QString& AName) const;
    // Writes every entry below AFolder (made when missing), each file safely.
    void Extract(const QString& AFolder) const;

private:
    QStringList FEntries;
    std::map<QString, QByteArray> FBytes;
    std::vector<TLibrarySymbol> FSymbols;
    QStringList FSymbolSources;
};

// Whether an archive entry's name is one of the two forms above.
bool IsLibraryEntryName(const QString& AName);

} // namespace shelvane
