/*
 * Finds the files behind KiCad symbol and footprint names, and reads from a symbol its footprint
 * and the numbers it is bought under. A symbol's library is looked up in the project's table, then
 * the user's, then the installed folder; a footprint is tried first through the component's own
 * symbol and then through the libraries in the footprint tables. An empty or false result with an
 * empty FError means not found; FError holds the reason when a file could not be read. FindSymbol
 * and FootprintFile clear it first, and SymbolLibraryFile stops when it is set, so it must be
 * clear on entry there.
 */
#include "libraries/ledgerkeep/KicadItems.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include "platform/WholeFile.h"
#include "rtl/files/Rt_KicadLibraryTables.h"
#include "rtl/util/Rt_SExpression.h"

namespace ledgerkeep {

namespace {

// Tables are small and libraries rarely pass a few tens of megabytes; larger files are refused
// rather than read whole.
constexpr qint64 cMaxTableSize = qint64(16) << 20;
// Shifting by 20 counts in MiB, so this is 268,435,456 bytes. A file of exactly that size is still
// read.
constexpr qint64 cMaxLibrarySize = qint64(256) << 20;

// The fields whose values are the numbers an item is bought under, in the order of the
// parameter string.
struct TItemField {
    // Key is what stands before the equals sign in a parameter. Names are the property names
    // accepted for it, compared without regard to case.
    const char* Key;
    QStringList Names;
};
const TItemField cItemFields[] = {
    {"MItem0",
     {QStringLiteral("Manufacturer Part Number"), QStringLiteral("MPN"), QStringLiteral("Mfr Part")}},
    {"Mfr0", {QStringLiteral("Manufacturer"), QStringLiteral("Mfr")}},
    {"VItem0",
     {QStringLiteral("Vendor Part Number"), QStringLiteral("Supplier Part Number"),
      QStringLiteral("Vendor Part")}},
    {"Vdr0", {QStringLiteral("Vendor"), QStringLiteral("Supplier")}},
};

// Replaces ${NAME} and $(NAME) in one pass; text put in is not searched again. With the project in
// /home/p, "${KIPRJMOD}/a.kicad_sym" becomes "/home/p/a.kicad_sym". A variable that is not set
// becomes empty text.
QString Expand(const QString& AUri, const QString& AProjectFolder) {
    static const QRegularExpression variable(
        QStringLiteral(R"(\$\{([A-Za-z0-9_]+)\}|\$\(([A-Za-z0-9_]+)\))"));
    QString expanded;
    qsizetype from = 0;
    for (QRegularExpressionMatchIterator it = variable.globalMatch(AUri); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // The two spellings have a capture group each, and just one of them is filled in a match.
        const QString name = m.captured(1).isEmpty() ? m.captured(2) : m.captured(1);
        expanded += AUri.mid(from, m.capturedStart() - from);
        // KICAD6_SYMBOL_DIR also has its own branch, so that it falls back to the default folder
        // when it is not set.
        if (name == QLatin1String("KIPRJMOD"))
            expanded += AProjectFolder;
        else if (name == QLatin1String("KICAD6_SYMBOL_DIR"))
            expanded += InstalledSymbolFolder();
        else
            expanded += qEnvironmentVariable(name.toLatin1().constData());
        from = m.capturedEnd();
    }
    return expanded + AUri.mid(from);
}

// The nickname is joined to a folder to make a file name, so it must not hold a separator or begin
// with a dot, which could lead out of that folder. Dots further in are allowed.
bool PlainName(const QString& AName) {
    return !AName.isEmpty() && !AName.startsWith(u'.') && !AName.contains(u'/') && !AName.contains(u'\\') &&
           !AName.contains(QChar(0));
}

bool ReadBounded(const QString& APath, qint64 AMax, QByteArray& ABytes, QString& AError) {
    // The size of a file that does not exist is 0, so that case passes here and is left to
    // ReadWholeFile.
    if (QFileInfo(APath).size() > AMax) {
        AError = QStringLiteral("%1 is too large to be a KiCad library file.").arg(APath);
        return false;
    }
    return ReadWholeFile(APath, ABytes, AError);
}

// Index 0 is the head of the list. In (property "Footprint" "X") index 1 is the name and 2 the
// value; an index past the end gives an empty string.
QString TextOf(const TSExprDocument& D, uint32_t AList, int AIndex) {
    const uint32_t item = D.Item(AList, AIndex);
    return item == cSExprNone ? QString() : D.Text(item);
}

} // namespace

QString InstalledSymbolFolder() {
    const QString named = qEnvironmentVariable("KICAD6_SYMBOL_DIR");
    return named.isEmpty() ? QStringLiteral("/usr/share/kicad/symbols") : named;
}

TKicadItems::TKicadItems(QString AProjectFolder)
    : FProjectFolder(std::move(AProjectFolder)) {}

// The library file a table gives the nickname; empty when it lists none (or cannot be read,
// with the reason in FError).
QString TKicadItems::TableFile(const QString& ATable, const QString& ANickname) {
    // Having no table is normal: FError stays empty and the caller goes on to the next place.
    if (!QFileInfo(ATable).isFile()) return {};
    QByteArray bytes;
    QString error;
    if (!ReadBounded(ATable, cMaxTableSize, bytes, error)) {
        FError = error;
        return {};
    }
    try {
        const TSExprDocument d(bytes);
        if (d.Head(d.Root()) != "sym_lib_table")
            throw ESExprError(QStringLiteral("not a symbol library table"), 1, 1);
        for (uint32_t lib : d.Children(d.Root()))
            if (d.Head(lib) == "lib" && d.FindText(lib, "name") == ANickname) {
                const QString type = d.FindText(lib, "type");
                // An entry without a type counts as a KiCad library. One of another type ends the
                // search of this table without an error, and the caller tries the next.
                if (!type.isEmpty() && type.compare(QLatin1String("KiCad"), Qt::CaseInsensitive) != 0)
                    return {};
                // A relative path is taken from the project folder; an absolute one stays as it
                // is.
                return QDir::cleanPath(
                    QDir(FProjectFolder).absoluteFilePath(Expand(d.FindText(lib, "uri"), FProjectFolder)));
            }
    } catch (const ESExprError& e) {
        FError = QStringLiteral("The symbol library table %1 cannot be read (line %2, column %3: %4).")
                     .arg(ATable)
                     .arg(e.Line())
                     .arg(e.Column())
                     .arg(e.What());
    }
    return {};
}

QString TKicadItems::SymbolLibraryFile(TLibIdentifierKind AKind, const QString& ANickname) {
    // A name ending in .kicad_sym is treated as a path even when the kind says otherwise.
    if (AKind == eLibIdentifierKind_FullPath ||
        ANickname.endsWith(QLatin1String(".kicad_sym"), Qt::CaseInsensitive))
        return QFileInfo(ANickname).isFile() ? QFileInfo(ANickname).absoluteFilePath() : QString();
    if (!PlainName(ANickname)) return {};
    QStringList tables;
    // The project's table goes first, so its entry wins when both tables use the same nickname.
    if (!FProjectFolder.isEmpty()) tables << QDir(FProjectFolder).filePath(QStringLiteral("sym-lib-table"));
    tables << QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                  QStringLiteral("/kicad/6.0/sym-lib-table");
    for (const QString& table : tables) {
        const QString file = TableFile(table, ANickname);
        // A damaged table may hide the library it meant: nothing is found past it.
        if (!FError.isEmpty()) return {};
        // A table that lists the nickname settles the matter: if its file is not there, neither
        // the next table nor the installed folder is tried.
        if (!file.isEmpty()) return QFileInfo(file).isFile() ? file : QString();
    }
    const QString installed =
        QDir(InstalledSymbolFolder()).filePath(ANickname + QStringLiteral(".kicad_sym"));
    return QFileInfo(installed).isFile() ? installed : QString();
}

bool TKicadItems::FindSymbol(TLibIdentifierKind AKind, const QString& ALibrary, const QString& AName,
                             TFoundSymbol& AFound) {
    FError.clear();
    AFound = {};
    QString library = ALibrary, name = AName;
    // "Device:R" gives library Device and name R. A colon in first place is not split off, as it
    // has no library before it.
    if (const qsizetype colon = AName.indexOf(u':'); colon > 0) {
        // A library given as a full path is kept; a nickname gives way to the one in the
        // component's name.
        if (library.isEmpty() || AKind != eLibIdentifierKind_FullPath) library = AName.left(colon);
        name = AName.mid(colon + 1);
    }
    if (library.isEmpty() || name.isEmpty()) return false;
    const QString file = SymbolLibraryFile(AKind, library);
    if (file.isEmpty()) return false;
    QByteArray bytes;
    QString error;
    if (!ReadBounded(file, cMaxLibrarySize, bytes, error)) {
        FError = error;
        return false;
    }
    try {
        const TSExprDocument d(bytes);
        if (d.Head(d.Root()) != "kicad_symbol_lib")
            throw ESExprError(QStringLiteral("not a KiCad symbol library"), 1, 1);
        for (uint32_t symbol : d.Children(d.Root())) {
            if (d.Head(symbol) != "symbol" || TextOf(d, symbol, 1).compare(name, Qt::CaseInsensitive) != 0)
                continue;
            AFound.LibraryPath = file;
            // Takes the library's spelling, since the match ignores case: a search for "r" can
            // return "R".
            AFound.Name = TextOf(d, symbol, 1);
            QStringList parameters;
            for (uint32_t property : d.Children(symbol))
                if (d.Head(property) == "property" &&
                    TextOf(d, property, 1).compare(QLatin1String("Footprint"), Qt::CaseInsensitive) == 0)
                    AFound.Footprint = TextOf(d, property, 2);
            // Looping over the fields first gives the parameters the order of cItemFields, however
            // the file orders its properties. The first non-empty match ends the search for a
            // field, so "MPN" with value X1 gives one "MItem0=X1".
            for (const TItemField& field : cItemFields)
                for (uint32_t property : d.Children(symbol)) {
                    const QString value = TextOf(d, property, 2);
                    if (d.Head(property) == "property" && !value.isEmpty() &&
                        field.Names.contains(TextOf(d, property, 1), Qt::CaseInsensitive)) {
                        AFound.Parameters << QLatin1String(field.Key) + u'=' + value;
                        break;
                    }
                }
            return true;
        }
    } catch (const ESExprError& e) {
        FError = QStringLiteral("The symbol library %1 cannot be read (line %2, column %3: %4).")
                     .arg(file)
                     .arg(e.Line())
                     .arg(e.Column())
                     .arg(e.What());
    }
    return false;
}

// The nicknames the footprint library tables list, the project's first; a table that cannot
// be read lists none (its libraries are found by nickname only, with the reason).
QStringList TKicadItems::FootprintNicknames() {
    QStringList tables, names;
    if (!FProjectFolder.isEmpty()) tables << QDir(FProjectFolder).filePath(QStringLiteral("fp-lib-table"));
    tables << QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                  QStringLiteral("/kicad/6.0/fp-lib-table");
    for (const QString& table : tables) {
        if (!QFileInfo(table).isFile()) continue;
        QByteArray bytes;
        QString error;
        if (!ReadBounded(table, cMaxTableSize, bytes, error)) {
            FError = error;
            // Unlike the symbol search, this goes on to the next table after a failure and keeps
            // the reason in FError.
            continue;
        }
        try {
            const TSExprDocument d(bytes);
            if (d.Head(d.Root()) != "fp_lib_table")
                throw ESExprError(QStringLiteral("not a footprint library table"), 1, 1);
            for (uint32_t lib : d.Children(d.Root()))
                if (const QString name = d.FindText(lib, "name");
                    d.Head(lib) == "lib" && !names.contains(name))
                    names << name;
        } catch (const ESExprError& e) {
            FError = QStringLiteral("The footprint library table %1 cannot be read (line %2, column %3: %4).")
                         .arg(table)
                         .arg(e.Line())
                         .arg(e.Column())
                         .arg(e.What());
        }
    }
    return names;
}

QString TKicadItems::FootprintFile(TLibIdentifierKind AKind, const QString& ALibrary,
                                   const QString& AComponent, const QString& AModelName) {
    FError.clear();
    // With a colon the name already says which library it belongs to, so the component is not
    // consulted.
    if (AModelName.contains(u':')) return KicadFootprintFile(QString(), AModelName, FProjectFolder);
    // A plain model name: the component's own footprint when its library names it so, else
    // the first library of the tables that has a footprint of that name.
    TFoundSymbol symbol;
    const bool found = FindSymbol(AKind, ALibrary, AComponent, symbol);
    if (!FError.isEmpty()) return {};
    if (found && !symbol.Footprint.isEmpty()) {
        // Cuts the library off: "Package_SO:SOIC-8" becomes "SOIC-8". Without a colon indexOf
        // gives -1, so the text is taken from 0, which is all of it.
        const QString own = symbol.Footprint.mid(symbol.Footprint.indexOf(u':') + 1);
        if (own.compare(AModelName, Qt::CaseInsensitive) == 0)
            return KicadFootprintFile(QString(), symbol.Footprint, FProjectFolder);
    }
    // FError may be set by a table that could not be read although another one supplies the file,
    // so a set FError does not mean that the result is empty.
    for (const QString& nickname : FootprintNicknames())
        if (const QString file = KicadFootprintFile(nickname, AModelName, FProjectFolder); !file.isEmpty())
            return file;
    return {};
}

} // namespace ledgerkeep
