/*
 * Keeps the list of installed libraries and answers questions about the components, parameters and
 * footprints in them, besides compiling, extracting and exporting integrated libraries. Most
 * queries run through Read, which parses a library once, extracts an integrated one into a cache
 * folder and keeps the result by path until the file's stamp changes. Lookups by name first let
 * Named choose among the installed libraries, in install order, and then FindSymbol or
 * FootprintFileByName look inside each. Footprints not held by an integrated library are sought
 * through KiCad's library tables. Installed must have loaded the list before SaveInstalled writes
 * it.
 */
#include "libraries/shelvane/LibraryManager.h"
#include "libraries/shelvane/Form_BrowseSymbol.h"
#include "libraries/shelvane/ModelTypes.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include "platform/AtomicFile.h"
#include "platform/SettingsRoot.h"
#include "platform/WholeFile.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/files/Rt_KicadLibraryTables.h"
#include "rtl/idl/PluginUnitInterfaces.h"
#include "rtl/idl/SchServerInterfaces.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/schematic/Rt_Schematic.h"
#include "rtl/util/Rt_Param.h"
#include "rtl/workspace/RT_Workspace.h"

namespace shelvane {

namespace {

// The one model kind the queries here answer for. It is compared through Same, so case does not
// matter, and a question about another kind finds no model.
const QString cFootprintKind = QStringLiteral("PCBLIB");

bool Same(const QString& A, const QString& B) {
    return A.compare(B, Qt::CaseInsensitive) == 0;
}

// Judges by the ending alone, in either case: "amp.INTLIB" counts. Whether the file really is an
// archive shows only when it is read.
bool IsIntegratedLibrary(const QString& APath) {
    return APath.endsWith(QLatin1String(".IntLib"), Qt::CaseInsensitive);
}

QString StoreFolder() {
    return SettingsRoot() + QStringLiteral("/Shelvane");
}

// A stamp to compare for equality, not for age: the time in milliseconds XORed with the size, so
// time 1000 and size 24 give 1008. Mixing in the size lets a change of length show even where the
// time stayed the same. A missing file gives -1.
int64_t Modified(const QString& APath) {
    const QFileInfo info(APath);
    return info.exists() ? info.lastModified().toMSecsSinceEpoch() ^ info.size() : -1;
}

// The valid range is 0 to ACount - 1, so with a count of 0 each index raises, 0 included.
void CheckIndex(int32_t AIndex, size_t ACount) {
    if (AIndex < 0 || size_t(AIndex) >= ACount)
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
}

} // namespace

// The static is built on the first call and shared by later callers, so the installed list and the
// cache of read libraries last as long as the process.
InterfacePtr<TLibraryManager> TLibraryManager::Instance() {
    static const InterfacePtr<TLibraryManager> manager(new TLibraryManager);
    return manager;
}

// Libraries: compile, extract, install

void TLibraryManager::CreateShelvane(const InterfacePtr<IProject>& AProject, const QString& AOutputPath,
                                     bool AOpenOutputs) {
    // The reason of a failed compile goes to the workspace's messages as well: the status
    // the caller gets carries none.
    try {
        Compile(AProject, AOutputPath, AOpenOutputs);
    } catch (const Exception& e) {
        // Either the workspace or its messages manager may be missing. The message is then
        // dropped, but the error still reaches the caller.
        const InterfacePtr<IWorkspace> workspace = GetWorkspace();
        if (const InterfacePtr<IMessagesManager> messages =
                workspace ? workspace->DM_MessagesManager() : nullptr)
            messages->AddMessage(QStringLiteral("[Error]"), e.Message(), QStringLiteral("Integrated Library"),
                                 AProject ? AProject->DM_ProjectFullPath() : QString(), QString(), QString(),
                                 0, false);
        // A bare throw passes on the original exception with its own type; throwing e instead
        // would cut it down to Exception.
        throw;
    }
}

// Gathers the package's library documents, builds the archive in memory and writes it last. A
// source that Build refuses therefore raises before the output path is touched, and an earlier
// archive there stays as it was.
void TLibraryManager::Compile(const InterfacePtr<IProject>& AProject, const QString& AOutputPath, bool) {
    if (!AProject) throw EIntLibError(QStringLiteral("No library package was given to compile."));
    QStringList sources;
    for (int32_t i = 0; i < AProject->DM_LogicalDocumentCount(); ++i)
        if (const InterfacePtr<IDocument> document = AProject->DM_LogicalDocuments(i)) {
            const QString path = document->DM_FullPath();
            // Other documents of the package are passed over without a word. The endings are
            // matched with their case, and a ".pretty" path stands for a folder that Build takes
            // whole.
            if (path.endsWith(QLatin1String(".kicad_sym")) || path.endsWith(QLatin1String(".kicad_mod")) ||
                path.endsWith(QLatin1String(".pretty")))
                sources << path;
        }
    // Stops here so that a package without libraries raises an error instead of producing an empty
    // archive.
    if (sources.isEmpty())
        throw EIntLibError(
            QStringLiteral("The package %1 holds no KiCad symbol or footprint library to compile.")
                .arg(AProject->DM_ProjectFullPath()));
    const QByteArray library = TIntegratedLibrary::Build(sources);
    // The folder must exist before the file can be saved into it; mkpath also succeeds when it is
    // already there.
    if (!QDir().mkpath(QFileInfo(AOutputPath).absolutePath()))
        throw EIntLibError(QStringLiteral("The folder of %1 cannot be made.").arg(AOutputPath));
    SaveFileAtomically(AOutputPath, library);
    // Drops what was cached for this path, so the next Read parses the new archive even if its
    // stamp happened to equal the old one.
    FRead.erase(AOutputPath);
}

// The target is a folder beside the library named after it without the last suffix:
// "/libs/Amp.v2.IntLib" goes to "/libs/Amp.v2".
bool TLibraryManager::ExtractSources(const QString& ALibraryPath) {
    const QFileInfo library(ALibraryPath);
    return ExtractSourcesToPath(ALibraryPath, library.absolutePath() + u'/' + library.completeBaseName());
}

// Reads the archive afresh instead of through the cache, because the files go to the caller's
// folder and not to the cache folder. A failure leaves as an exception, so the result is true
// whenever the call returns.
bool TLibraryManager::ExtractSourcesToPath(const QString& ALibraryPath, const QString& AFolder) {
    TIntegratedLibrary::Read(ALibraryPath).Extract(AFolder);
    return true;
}

namespace {

// A library's or a parameter's name as a database column takes it: the characters a column
// name cannot hold become an underscore.
QString ColumnSafe(QString AName) {
    // "Rth[j.a]" becomes "Rth_j_a_". Different names can end up alike, as "A.B" and "A!B" both
    // give "A_B"; the export keeps the first of such a pair.
    for (const QChar c : {u'.', u'!', u'`', u'[', u']'})
        AName.replace(c, u'_');
    return AName;
}

// A value travels in a parameter string, where "|" parts the entries: it is shown as the
// broken bar instead, so that the rest of the record is not cut off.
QString RecordValue(QString AValue) {
    // simplified also trims the ends and turns line breaks and runs of blanks into one space, so a
    // value of several lines stays on one line of the record.
    return AValue.replace(u'|', QChar(0x00A6)).simplified();
}

} // namespace

// Writes one record for each symbol into a table named after the library and extracts the
// library's files for the records to point at. An empty result means success; any other text is
// the reason of the failure. AOutput gets its summary only on success.
QString TLibraryManager::ExtractSourcesToDatabaseLib(const QString& ALibraryPath,
                                                     const InterfacePtr<IDatabaseLibDocument>& ADocument,
                                                     const QString& ATargetFolder,
                                                     const QString& ARelativeFolder, QString& AOutput) {
    AOutput.clear();
    if (!ADocument)
        return QStringLiteral("No database library was given to export %1 into.").arg(ALibraryPath);
    if (!IsIntegratedLibrary(ALibraryPath))
        return QStringLiteral("%1 is no integrated library (*.IntLib).").arg(ALibraryPath);
    try {
        const TIntegratedLibrary library = TIntegratedLibrary::Read(ALibraryPath);
        // Tested before Extract, so a library without symbols leaves the target folder untouched.
        if (library.Symbols().empty())
            return QStringLiteral("%1 holds no component to export.").arg(ALibraryPath);
        QString folder = ATargetFolder;
        folder.replace(u'\\', u'/');
        library.Extract(folder);
        QString relative = ARelativeFolder;
        relative.replace(u'\\', u'/');
        // The prefix must end in a slash because file names are appended to it directly:
        // "libs\amp" becomes "libs/amp/". An empty prefix stays empty, since a lone slash would
        // turn the relative paths into absolute ones.
        if (!relative.isEmpty() && !relative.endsWith(u'/')) relative += u'/';
        const QString table = ColumnSafe(QFileInfo(ALibraryPath).completeBaseName());
        // The table is prepared once, before the first record. The libraries are already extracted
        // by now, so an error here leaves those files in place.
        if (const QString error = ADocument->InitialiseExportFromIntLib(table); !error.isEmpty())
            return error;
        int exported = 0;
        for (size_t i = 0; i < library.Symbols().size(); ++i) {
            const TLibrarySymbol& symbol = library.Symbols()[i];
            // The entries are joined by "|" further down, giving for instance "Part
            // Number=LM358|Library Ref=LM358|Library Path=libs/amp/Amp.kicad_sym". The symbol's
            // name serves both as part number and as library reference.
            QStringList record{QStringLiteral("Part Number=") + RecordValue(symbol.Name),
                               QStringLiteral("Library Ref=") + RecordValue(symbol.Name),
                               QStringLiteral("Library Path=") + relative +
                                   library.SymbolSources().at(int(i))};
            if (!symbol.FootprintName().isEmpty()) {
                record << QStringLiteral("Footprint Ref=") + RecordValue(symbol.FootprintName());
                // The path is written only when the archive itself holds the footprint. For one
                // that lives elsewhere the reference stands alone, as a path would point at a
                // folder that was not extracted.
                if (!symbol.FootprintLibrary().isEmpty() &&
                    !library.FootprintEntry(symbol.FootprintLibrary(), symbol.FootprintName()).isEmpty())
                    record << QStringLiteral("Footprint Path=") + relative + symbol.FootprintLibrary() +
                                  QStringLiteral(".pretty");
            }
            // Column names already used in this record, compared without case. The five fixed ones
            // are reserved from the start, even where no footprint entry was written, so a
            // property called "library ref" cannot add a second such column.
            QStringList taken{QStringLiteral("Part Number"), QStringLiteral("Library Ref"),
                              QStringLiteral("Library Path"), QStringLiteral("Footprint Ref"),
                              QStringLiteral("Footprint Path")};
            for (const auto& [name, value] : symbol.Properties) {
                // KiCad's own keys get the names a library's users know them by.
                QString column = name == QLatin1String("ki_description") ? QStringLiteral("Description")
                                 : name == QLatin1String("ki_keywords")  ? QStringLiteral("Keywords")
                                                                         : ColumnSafe(name);
                // The footprint has gone out as "Footprint Ref" already. Of two properties that
                // lead to the same column the first wins: with "ki_description" before
                // "Description", the latter is dropped. The order of Properties thus puts the
                // symbol's own values ahead of those from the symbol it extends.
                if (name == QLatin1String("Footprint") || name == QLatin1String("ki_fp_filters") ||
                    column.trimmed().isEmpty() || taken.contains(column, Qt::CaseInsensitive))
                    continue;
                taken << column;
                record << column + u'=' + RecordValue(value);
            }
            // The first refused record ends the export and names its component. Records written
            // before it are not taken back here.
            if (const QString error = ADocument->ExportNewRecordFromIntLib(table, record.join(u'|'));
                !error.isEmpty())
                return QStringLiteral("%1 (component %2): %3").arg(table, symbol.Name, error);
            ++exported;
        }
        // The three texts go in with a single call so that a "%3" inside a file name is kept as
        // text and not replaced by the argument that follows.
        AOutput =
            QStringLiteral("%1 components of %2 exported to the table %3; its libraries extracted to %4")
                .arg(exported)
                .arg(QFileInfo(ALibraryPath).fileName(), table, QDir::toNativeSeparators(folder));
        return QString();
    } catch (const Exception& e) {
        // Errors raised by reading, extracting or the document come back as text, the same way as
        // the checks above report theirs.
        return e.Message();
    }
}

// Loads the list on first use, from a UTF-8 file with one path to a line. The flag is set even if
// the file is missing or cannot be read, so the list then starts empty and the file is not tried
// again. The caller gets the list itself, and one that changes it must call SaveInstalled for the
// change to last.
QStringList& TLibraryManager::Installed() {
    if (!FInstalledRead) {
        QByteArray bytes;
        QString error;
        if (ReadWholeFile(StoreFolder() + QStringLiteral("/InstalledLibraries.txt"), bytes, error))
            for (const QString& line : QString::fromUtf8(bytes).split(u'\n', Qt::SkipEmptyParts))
                if (!line.trimmed().isEmpty()) FInstalled << line.trimmed();
        FInstalledRead = true;
    }
    return FInstalled;
}

// Writes FInstalled as it stands without loading it first. Called before Installed has run, it
// would replace the stored list with an empty one. Every path ends in a line break, and an empty
// list gives an empty file.
void TLibraryManager::SaveInstalled() {
    QDir().mkpath(StoreFolder());
    SaveFileAtomically(
        StoreFolder() + QStringLiteral("/InstalledLibraries.txt"),
        (FInstalled.join(u'\n') + (FInstalled.isEmpty() ? QString() : QStringLiteral("\n"))).toUtf8());
}

// The path is stored in absolute form, so it does not depend on the current folder later.
// Additions go to the end, and as searches follow the list's order, a library installed earlier
// wins over a later one holding the same name.
void TLibraryManager::InstallLibrary(const QString& APath) {
    const QString path = QFileInfo(APath).absoluteFilePath();
    if (!QFileInfo(path).isFile())
        throw EIntLibError(QStringLiteral("There is no library %1 to install.").arg(APath));
    // A library of ours that cannot be read is refused, with the reason; one of another kind
    // is kept on the list for the modules that read it.
    if (IsIntegratedLibrary(path) || path.endsWith(QLatin1String(".kicad_sym"))) Read(path);
    // Installing a library again is no error: the list keeps its order and nothing is written.
    for (const QString& installed : Installed())
        if (installed == path) return;
    Installed() << path;
    SaveInstalled();
}

// The absolute form is tried first, and the text as given only when that removed nothing. The file
// need not exist any more, so a deleted library can still be taken off the list.
void TLibraryManager::UninstallLibrary(const QString& APath) {
    const QString path = QFileInfo(APath).absoluteFilePath();
    if (Installed().removeAll(path) > 0 || Installed().removeAll(APath) > 0) SaveInstalled();
}

int32_t TLibraryManager::InstalledLibraryCount() {
    return int32_t(Installed().size());
}

QString TLibraryManager::InstalledLibraryPath(int32_t AIndex) {
    CheckIndex(AIndex, size_t(Installed().size()));
    return Installed().at(AIndex);
}

// Whatever is not named as an integrated library counts as a source library, including kinds that
// Read refuses.
TLibraryType TLibraryManager::AvailableLibraryType(int32_t AIndex) {
    return IsIntegratedLibrary(InstalledLibraryPath(AIndex)) ? eLibIntegrated : eLibSource;
}

// The folder is "Cache/Amp-" and twelve hex digits for an "Amp.IntLib". The digits come from the
// hash of the absolute path, which keeps two libraries of the same name in different folders apart
// and gives one library the same folder in every run.
QString TLibraryManager::SourceFolder(const QString& ALibraryPath) {
    const QString key =
        QString::fromLatin1(QCryptographicHash::hash(QFileInfo(ALibraryPath).absoluteFilePath().toUtf8(),
                                                     QCryptographicHash::Sha1)
                                .toHex()
                                .left(12));
    return StoreFolder() + QStringLiteral("/Cache/") + QFileInfo(ALibraryPath).completeBaseName() + u'-' +
           key;
}

// Returns the cached reading of a library, renewing it when the file's stamp differs. The
// reference leads into the cache, and a later Read of the same path may assign over that entry, so
// use it at once instead of keeping it. Raises EIntLibError for a file of another kind; a failed
// reading is not stored, as the assignment comes last.
const TLibraryManager::TRead& TLibraryManager::Read(const QString& ALibraryPath) {
    // Taken before the file is read: if the file changes meanwhile, the stored stamp is the older
    // one and the next call reads again. A deleted file yields -1, which does not match the entry
    // from when it existed.
    const int64_t modified = Modified(ALibraryPath);
    if (const auto known = FRead.find(ALibraryPath);
        known != FRead.end() && known->second.Modified == modified)
        return known->second;
    TRead read;
    read.Modified = modified;
    if (IsIntegratedLibrary(ALibraryPath)) {
        const TIntegratedLibrary library = TIntegratedLibrary::Read(ALibraryPath);
        // Set for integrated libraries only. For a plain symbol library Folder stays empty, which
        // tells FootprintFileByName that there are no footprints to look through.
        read.Folder = SourceFolder(ALibraryPath);
        library.Extract(read.Folder);
        read.Symbols = library.Symbols();
        // SymbolFiles runs parallel to Symbols: entry i is the extracted file that holds symbol i.
        // Callers index both with the same number.
        for (const QString& source : library.SymbolSources())
            read.SymbolFiles << read.Folder + u'/' + source;
    } else if (ALibraryPath.endsWith(QLatin1String(".kicad_sym"))) {
        QByteArray bytes;
        QString error;
        if (!ReadWholeFile(ALibraryPath, bytes, error))
            throw EIntLibError(QStringLiteral("%1: %2").arg(ALibraryPath, error));
        read.Symbols = ReadSymbolLibrary(bytes, ALibraryPath);
        // The one file is repeated for each symbol so that the two lists have equal length here
        // too.
        for (size_t i = 0; i < read.Symbols.size(); ++i)
            read.SymbolFiles << ALibraryPath;
    } else {
        throw EIntLibError(QStringLiteral("%1 is no integrated or KiCad symbol library.").arg(ALibraryPath));
    }
    return FRead[ALibraryPath] = std::move(read);
}

// Components, models, parameters

const TLibrarySymbol& TLibraryManager::Symbol(const QString& ALibraryPath, int32_t AIndex) {
    const TRead& read = Read(ALibraryPath);
    CheckIndex(AIndex, read.Symbols.size());
    return read.Symbols[size_t(AIndex)];
}

int32_t TLibraryManager::GetComponentCount(const QString& ALibraryPath) {
    return int32_t(Read(ALibraryPath).Symbols.size());
}

QString TLibraryManager::GetComponentName(const QString& ALibraryPath, int32_t AIndex) {
    return Symbol(ALibraryPath, AIndex).Name;
}

// The kind is compared first, so a question about another kind is answered without reading the
// library or checking the index.
bool TLibraryManager::ComponentHasModelOfType(const QString& ALibraryPath, int32_t AComponentIndex,
                                              const QString& AModelType) {
    return Same(AModelType, cFootprintKind) &&
           !Symbol(ALibraryPath, AComponentIndex).FootprintName().isEmpty();
}

// A symbol names at most one footprint, so the count is 0 or 1, and the only model index the
// methods below accept is 0.
int32_t TLibraryManager::GetModelCount(const QString& ALibraryPath, int32_t AComponentIndex) {
    return Symbol(ALibraryPath, AComponentIndex).FootprintName().isEmpty() ? 0 : 1;
}

InterfacePtr<IModelType> TLibraryManager::GetModelType(const QString& ALibraryPath, int32_t AComponentIndex,
                                                       int32_t AModelIndex) {
    CheckIndex(AModelIndex, size_t(GetModelCount(ALibraryPath, AComponentIndex)));
    return FootprintModelType();
}

QString TLibraryManager::GetModelName(const QString& ALibraryPath, int32_t AComponentIndex,
                                      int32_t AModelIndex) {
    CheckIndex(AModelIndex, size_t(GetModelCount(ALibraryPath, AComponentIndex)));
    return Symbol(ALibraryPath, AComponentIndex).FootprintName();
}

// A model may exist without a file: 1 is returned only when the footprint is found among the
// extracted files. In a plain ".kicad_sym" library a component can therefore have one model and no
// datafile.
int32_t TLibraryManager::GetDatafileEntityCount(const QString& ALibraryPath, int32_t AComponentIndex,
                                                int32_t AModelIndex) {
    CheckIndex(AModelIndex, size_t(GetModelCount(ALibraryPath, AComponentIndex)));
    return FootprintFile(ALibraryPath, Symbol(ALibraryPath, AComponentIndex)).isEmpty() ? 0 : 1;
}

// Gives the folder that holds the footprint file, not the file itself. The index check also proves
// that the file was found, as the count is 0 otherwise, so the path below is not built from an
// empty name.
QString TLibraryManager::GetDatafilePath(const QString& ALibraryPath, int32_t AComponentIndex,
                                         int32_t AModelIndex, int32_t AEntityIndex) {
    CheckIndex(AEntityIndex, size_t(GetDatafileEntityCount(ALibraryPath, AComponentIndex, AModelIndex)));
    return QFileInfo(FootprintFile(ALibraryPath, Symbol(ALibraryPath, AComponentIndex))).absolutePath();
}

// Counts the properties taken from an extended symbol as well as the symbol's own, and includes
// "Footprint", which the model queries report too.
int32_t TLibraryManager::GetParameterCount(const QString& ALibraryPath, int32_t AComponentIndex) {
    return int32_t(Symbol(ALibraryPath, AComponentIndex).Properties.size());
}

QString TLibraryManager::GetParameterName(const QString& ALibraryPath, int32_t AComponentIndex,
                                          int32_t AParameterIndex) {
    const TLibrarySymbol& symbol = Symbol(ALibraryPath, AComponentIndex);
    CheckIndex(AParameterIndex, symbol.Properties.size());
    return symbol.Properties[size_t(AParameterIndex)].first;
}

QString TLibraryManager::GetParameterValue(const QString& ALibraryPath, int32_t AComponentIndex,
                                           int32_t AParameterIndex) {
    const TLibrarySymbol& symbol = Symbol(ALibraryPath, AComponentIndex);
    CheckIndex(AParameterIndex, symbol.Properties.size());
    return symbol.Properties[size_t(AParameterIndex)].second;
}

// Returns the index of the first symbol with exactly this name, case included, or -1. The index
// fits both Symbols and SymbolFiles of the same reading.
int TLibraryManager::FindSymbol(const QString& ALibraryPath, const QString& AName) {
    // A library that cannot be read (of another kind, damaged, gone) holds nothing to find.
    const TRead* found = nullptr;
    try {
        found = &Read(ALibraryPath);
    } catch (const EIntLibError&) {
        return -1;
    }
    const TRead& read = *found;
    for (size_t i = 0; i < read.Symbols.size(); ++i)
        if (read.Symbols[i].Name == AName) return int(i);
    return -1;
}

// One "name=value" line for each property, such as "Value=LM358", with the names and values
// unchanged. A component that is not found gives the same empty text as one without properties.
QString TLibraryManager::GetAllParametersFromSourceLib(const QString& ALibraryPath,
                                                       const QString& ALibReference) {
    const int index = FindSymbol(ALibraryPath, ALibReference);
    if (index < 0) return QString();
    QStringList lines;
    for (const auto& [name, value] : Read(ALibraryPath).Symbols[size_t(index)].Properties)
        lines << name + u'=' + value;
    return lines.join(u'\n');
}

QString TLibraryManager::GetComponentPlacementParameters(const QString& ALibraryPath,
                                                         const QString& ALibReference) {
    return GetAllParametersFromSourceLib(ALibraryPath, ALibReference);
}

int32_t TLibraryManager::ModelCount(const QString& ALibReference, const QString& AComponentLocation,
                                    const QString& AModelType) {
    const int index = FindSymbol(AComponentLocation, ALibReference);
    // The index is tested first because ComponentHasModelOfType raises on -1, while an unknown
    // component should simply count as having no model.
    return index >= 0 && ComponentHasModelOfType(AComponentLocation, index, AModelType) ? 1 : 0;
}

QString TLibraryManager::ModelName(const QString& ALibReference, const QString& AComponentLocation,
                                   const QString& AModelType, int32_t AIndex) {
    // No such model is no name.
    if (AIndex < 0 || AIndex >= ModelCount(ALibReference, AComponentLocation, AModelType)) return QString();
    return Read(AComponentLocation)
        .Symbols[size_t(FindSymbol(AComponentLocation, ALibReference))]
        .FootprintName();
}

// Finding components and footprints in the installed libraries

bool TLibraryManager::Readable(const QString& ALibraryPath) {
    try {
        Read(ALibraryPath);
        return true;
    } catch (const EIntLibError&) {
        return false;
    }
}

// The installed libraries an identifier means, in install order, leaving out files that no longer
// exist. An empty identifier means all of them, whatever the kind. A full path must match exactly;
// for other kinds "amp", "Amp.IntLib" and the whole path each name "/libs/Amp.IntLib".
QStringList TLibraryManager::Named(TLibIdentifierKind AKind, const QString& ALibraryIdentifier) {
    QStringList found;
    for (const QString& path : Installed()) {
        const bool named = ALibraryIdentifier.isEmpty() ||
                           (AKind == eLibIdentifierKind_FullPath
                                ? path == ALibraryIdentifier
                                : Same(QFileInfo(path).fileName(), ALibraryIdentifier) ||
                                      Same(QFileInfo(path).completeBaseName(), ALibraryIdentifier) ||
                                      path == ALibraryIdentifier);
        if (named && QFileInfo::exists(path)) found << path;
    }
    return found;
}

// Returns the installed library, and in AFoundIn the symbol file inside it. For an integrated
// library that is the extracted file in the cache folder; for a plain symbol library the two are
// the same path. Both are empty when nothing is found.
QString TLibraryManager::GetComponentLocation(const QString& ALibraryName, const QString& ALibReference,
                                              QString& AFoundIn) {
    AFoundIn.clear();
    for (const QString& path : Named(eLibIdentifierKind_NameNoType, ALibraryName)) {
        const int index = FindSymbol(path, ALibReference);
        if (index < 0) continue;
        AFoundIn = Read(path).SymbolFiles.at(index);
        return path;
    }
    return QString();
}

QString TLibraryManager::FindComponentLibraryPath(TLibIdentifierKind AKind, const QString& ALibraryIdentifier,
                                                  const QString& ALibReference) {
    for (const QString& path : Named(AKind, ALibraryIdentifier))
        if (FindSymbol(path, ALibReference) >= 0) return path;
    return QString();
}

// Meant for showing, not for opening: the library's file name and the component, as in
// "Amp.IntLib/LM358".
QString TLibraryManager::FindComponentDisplayPath(TLibIdentifierKind AKind, const QString& ALibraryIdentifier,
                                                  const QString& ALibReference) {
    const QString path = FindComponentLibraryPath(AKind, ALibraryIdentifier, ALibReference);
    return path.isEmpty() ? QString() : QFileInfo(path).fileName() + u'/' + ALibReference;
}

// Searches as GetComponentLocation does but takes the identifier's kind from the caller, and hands
// back the symbol file instead of the installed library.
bool TLibraryManager::FindComponentSymbol(TLibIdentifierKind AKind, const QString& ALibraryIdentifier,
                                          const QString& AComponentName, QString& ASymbolLibraryPath,
                                          QString& ASymbolName) {
    ASymbolLibraryPath.clear();
    ASymbolName.clear();
    for (const QString& path : Named(AKind, ALibraryIdentifier)) {
        const int index = FindSymbol(path, AComponentName);
        if (index < 0) continue;
        ASymbolLibraryPath = Read(path).SymbolFiles.at(index);
        ASymbolName = AComponentName;
        return true;
    }
    return false;
}

// Looks for "<library>:<name>" among a library's extracted files. "Device:R_0805" leads to
// "Device.pretty/R_0805.kicad_mod" below the cache folder. A name without a library part is looked
// for in all subfolders.
QString TLibraryManager::FootprintFileByName(const QString& ALibraryPath, const QString& AName) {
    const QString library = AName.section(u':', 0, -2);
    const QString name = AName.section(u':', -1);
    const TRead& read = Read(ALibraryPath);
    if (read.Folder.isEmpty() || name.isEmpty()) return QString();
    const QString exact =
        read.Folder + u'/' + library + QStringLiteral(".pretty/") + name + QStringLiteral(".kicad_mod");
    // A library that was named is binding: if the footprint is not in it, the same name in another
    // folder is not taken instead.
    if (!library.isEmpty()) return QFileInfo::exists(exact) ? exact : QString();
    QDirIterator files(read.Folder, {name + QStringLiteral(".kicad_mod")}, QDir::Files,
                       QDirIterator::Subdirectories);
    // With several matches this is the first the iterator meets, and its order is not fixed.
    return files.hasNext() ? files.next() : QString();
}

QString TLibraryManager::FootprintFile(const QString& ALibraryPath, const TLibrarySymbol& ASymbol) {
    return FootprintFileByName(ALibraryPath, ASymbol.Property(QStringLiteral("Footprint")));
}

// Asks the installed integrated libraries first and KiCad's own libraries after them. The result
// is the archive's path in the first case and the footprint's folder in the second;
// FindDatafileEntityDatafilePath tells them apart by the ending.
QString TLibraryManager::FindDatafileEntityLibraryPath(TLibIdentifierKind AKind,
                                                       const QString& ALibraryIdentifier,
                                                       const QString& AEntityName, const QString& AFileKind) {
    if (!Same(AFileKind, cFootprintKind)) return QString();
    // Readable comes before the lookup because FootprintFileByName raises for a damaged library,
    // which would end the search before the remaining ones were tried.
    for (const QString& path : Named(AKind, ALibraryIdentifier))
        if (IsIntegratedLibrary(path) && Readable(path) && !FootprintFileByName(path, AEntityName).isEmpty())
            return path;
    const QString file = KicadFootprint(AKind, ALibraryIdentifier, AEntityName);
    return file.isEmpty() ? QString() : QFileInfo(file).absolutePath();
}

// Gives the folder of the footprint file itself. For an integrated library this is the extracted
// ".pretty" folder, where FindDatafileEntityLibraryPath would return the archive.
QString TLibraryManager::FindDatafileEntitySourceLibraryPath(TLibIdentifierKind AKind,
                                                             const QString& ALibraryIdentifier,
                                                             const QString& AEntityName,
                                                             const QString& AFileKind) {
    const QString file = FindDatafileEntityDatafilePath(AKind, ALibraryIdentifier, AEntityName, AFileKind);
    return file.isEmpty() ? QString() : QFileInfo(file).absolutePath();
}

QString TLibraryManager::FindDatafileEntityDatafilePath(TLibIdentifierKind AKind,
                                                        const QString& ALibraryIdentifier,
                                                        const QString& AEntityName,
                                                        const QString& AFileKind) {
    const QString library = FindDatafileEntityLibraryPath(AKind, ALibraryIdentifier, AEntityName, AFileKind);
    if (library.isEmpty()) return QString();
    // The first search returned only the library, so the file is looked up again in the way that
    // found it.
    if (IsIntegratedLibrary(library)) return FootprintFileByName(library, AEntityName);
    return KicadFootprint(AKind, ALibraryIdentifier, AEntityName);
}

QString TLibraryManager::KicadFootprint(TLibIdentifierKind AKind, const QString& ALibraryIdentifier,
                                        const QString& AEntityName) {
    const QString name = AEntityName.section(u':', -1);
    // A library named by its path is its folder; else the name's own nickname comes first.
    if (AKind == eLibIdentifierKind_FullPath || ALibraryIdentifier.endsWith(QLatin1String(".pretty"))) {
        const QString file = QDir(ALibraryIdentifier).filePath(name + QStringLiteral(".kicad_mod"));
        // A name with a slash would lead to another folder than the library given, so it finds
        // nothing.
        return !name.contains(u'/') && QFileInfo(file).isFile() ? file : QString();
    }
    // "Package_SO:SOIC-8" is looked for in Package_SO even when the identifier names another
    // library. Only a bare "SOIC-8" uses the identifier as its nickname, and without either there
    // is no library to ask for.
    const QString nickname =
        AEntityName.contains(u':') ? AEntityName.section(u':', 0, 0) : ALibraryIdentifier;
    if (nickname.isEmpty()) return QString();
    QStringList projects;
    // The folders of the open projects go first, in workspace order, so a project's library wins
    // over one of the same nickname in the user's table.
    if (const InterfacePtr<IWorkspace> workspace = GetWorkspace())
        for (int32_t i = 0; i < workspace->DM_ProjectCount(); ++i)
            if (const InterfacePtr<IProject> project = workspace->DM_Projects(i))
                projects << QFileInfo(project->DM_ProjectFullPath()).absolutePath();
    projects << QString(); // the user's table and the installed libraries
    for (const QString& folder : projects)
        if (const QString file = KicadFootprintFile(nickname, name, folder); !file.isEmpty()) return file;
    return QString();
}

// Searches without a library to narrow it down, and returns the library or folder rather than the
// footprint file.
QString TLibraryManager::FindDatafileInStandardLibs(const QString& AModelName, const QString& AModelType) {
    return FindDatafileEntityLibraryPath(eLibIdentifierKind_Any, QString(), AModelName, AModelType);
}

// With an empty item name the first library that fits the identifier is enough, and it is not read
// at all. The table name is left empty in each case.
bool TLibraryManager::FindLibraryInformation(TLibIdentifierKind AKind, const QString& ALibraryIdentifier,
                                             const QString& AItemName, QString& ALibraryPath,
                                             QString& ATableName) {
    ATableName.clear();
    for (const QString& path : Named(AKind, ALibraryIdentifier))
        if (AItemName.isEmpty() || FindSymbol(path, AItemName) >= 0) {
            ALibraryPath = path;
            return true;
        }
    ALibraryPath.clear();
    return false;
}

// Goes from the nearest place to the widest: the component's own integrated library, then the
// folders beside its symbol library, then all installed libraries and library tables. The nearer
// footprint wins when the same name exists in several places.
QString TLibraryManager::GetComponentDatafileLocation(int32_t, const QString& AModelName,
                                                      const QString& AModelType, const QString&,
                                                      const QString& AComponentLocation) {
    if (!Same(AModelType, cFootprintKind)) return QString();
    if (IsIntegratedLibrary(AComponentLocation) && QFileInfo::exists(AComponentLocation))
        if (const QString file = FootprintFileByName(AComponentLocation, AModelName); !file.isEmpty())
            return file;
    // A symbol library shipped with its footprints: the footprint Name (or "Nick:Name") is
    // Name.kicad_mod in a ".pretty" folder beside it (Nick.pretty), whether or not a library
    // table names that folder.
    if (AComponentLocation.endsWith(QLatin1String(".kicad_sym"), Qt::CaseInsensitive)) {
        // Only a name with exactly one colon yields a nickname. Without one, each ".pretty" folder
        // beside the library is tried in order of name, which keeps the choice the same from call
        // to call.
        const QString nickname = AModelName.count(u':') == 1 ? AModelName.section(u':', 0, 0) : QString();
        const QString name = AModelName.section(u':', -1);
        // Both parts are joined into a path below. Refusing separators and ".." keeps the result
        // directly inside a folder beside the symbol library.
        const auto plain = [](const QString& AText) {
            return !AText.contains(u'/') && !AText.contains(u'\\') && AText != u".."_qs;
        };
        const QDir beside = QFileInfo(AComponentLocation).dir();
        const QStringList folders =
            nickname.isEmpty() ? beside.entryList({QStringLiteral("*.pretty")}, QDir::Dirs, QDir::Name)
                               : QStringList{nickname + QStringLiteral(".pretty")};
        if (!name.isEmpty() && plain(name) && plain(nickname))
            for (const QString& folder : folders) {
                const QString file = beside.filePath(folder + u'/' + name + QStringLiteral(".kicad_mod"));
                if (QFileInfo(file).isFile()) return file;
            }
    }
    return FindDatafileEntityDatafilePath(eLibIdentifierKind_Any, QString(), AModelName, AModelType);
}

// A relative path counts from the database library's folder, not from the current one: for a
// database in "/db", "libs\Amp.kicad_sym" gives "/db/libs/Amp.kicad_sym". The result is empty when
// no such file or folder exists.
QString TLibraryManager::GetDatabaseModelFullLibPath(const QString& ADatabaseLibraryPath,
                                                     const QString& ALibraryPath, const QString&,
                                                     const QString&) {
    if (ALibraryPath.isEmpty()) return QString();
    QString path = ALibraryPath;
    path.replace(u'\\', u'/');
    if (!QDir::isAbsolutePath(path)) path = QFileInfo(ADatabaseLibraryPath).absolutePath() + u'/' + path;
    return QFileInfo::exists(path) ? QDir::cleanPath(path) : QString();
}

bool TLibraryManager::BrowseSymbol(int32_t, QString& ALibraryPath, QString& AComponentName) {
    // The form gets a function that reads one library by path. An error is handed over as text in
    // the result, so a damaged library does not bring down the dialog and the others can still be
    // browsed.
    TBrowseSymbolForm form(Installed(), [this](const QString& APath) {
        TBrowsedLibrary library;
        library.Path = APath;
        try {
            const TRead& read = Read(APath);
            for (size_t i = 0; i < read.Symbols.size(); ++i) {
                library.Names << read.Symbols[i].Name;
                library.SymbolFiles << read.SymbolFiles.value(int(i));
                QStringList fields;
                for (const auto& [name, value] : read.Symbols[i].Properties)
                    fields << name + u'=' + value;
                library.Fields.push_back(fields);
            }
        } catch (const Exception& E) {
            library.Error = E.Message();
        }
        return library;
    });
    form.Preselect(ALibraryPath, AComponentName);
    QString path, name;
    // The caller's two strings are written only after a choice was accepted, so on cancel they
    // keep what they held.
    if (form.exec() != QDialog::Accepted || !form.Chosen(path, name)) return false;
    ALibraryPath = path;
    AComponentName = name;
    return true;
}

// Returns false when the component is unknown or the editor cannot load it, but raises when there
// is no editor or no current sheet, so that the user can be told the reason.
bool TLibraryManager::PlaceLibraryComponent(const QString& ALibraryPath, const QString& ALibReference,
                                            const QString& AParameters) {
    const int index = FindSymbol(ALibraryPath, ALibReference);
    if (index < 0) return false;
    const InterfacePtr<ISch_ServerInterface> editor = sch::SchServer();
    if (!editor)
        throw EIntLibError(QStringLiteral("The schematic editor is not running: no sheet to place on."));
    const InterfacePtr<ISch_Document> sheet = editor->GetCurrentSchDocument();
    if (!sheet)
        throw EIntLibError(
            QStringLiteral("No schematic sheet is current to place %1 on.").arg(ALibReference));
    // The editor is given the symbol file and not the installed library: for an integrated library
    // that is the extracted ".kicad_sym", not the archive.
    const InterfacePtr<ISch_Component> component = editor->LoadComponent(
        eLibIdentifierKind_FullPath, Read(ALibraryPath).SymbolFiles.at(index), ALibReference);
    if (!component) return false;
    // "Location.X" and "Location.Y" of the parameters place it; else it goes to the origin.
    QString x, y;
    GetState_ParameterFromString(AParameters, QStringLiteral("Location.X"), x);
    GetState_ParameterFromString(AParameters, QStringLiteral("Location.Y"), y);
    // One coordinate is enough, as an empty text converts to 0: "Location.X" of 500 alone places
    // the component at (500, 0).
    if (!x.isEmpty() || !y.isEmpty()) component->SetState_Location(sch::TLocation{x.toInt(), y.toInt()});
    sheet->RegisterSchObjectInContainer(component);
    component->GraphicallyInvalidate();
    return true;
}

// Repository libraries

QString TLibraryManager::GetCachedFullFilePathFromExplicitFileName(const QString& ARepositoryURL,
                                                                   const QString& AFileName) {
    const InterfacePtr<IClient> client = Client();
    const InterfacePtr<IServerModule> server =
        client ? client->GetServerModuleByName(QStringLiteral("VersionControl")) : nullptr;
    InterfacePtr<IVcsManager> manager;
    if (!server || !Supports(server, manager)) return QString();
    QString name = AFileName;
    name.replace(u'\\', u'/');
    // Whole path parts are compared, so "../x" is refused while a file called "a..b" is accepted.
    if (name.split(u'/').contains(QStringLiteral(".."))) return QString();
    while (name.startsWith(u'/'))
        name.remove(0, 1);
    QString repository = ARepositoryURL;
    // The last part of the URL names the local folder. With a trailing slash that part would be
    // empty, so "/parts/" is first cut to "/parts", which gives "parts".
    while (repository.endsWith(u'/'))
        repository.chop(1);
    const QString file = manager->GetBaseFolder() + u'/' + repository.section(u'/', -1) + u'/' + name;
    return QFileInfo(file).isFile() ? file : QString();
}

QString TLibraryManager::GetFirstLibraryFullPathForLibRef(const QString& AFolder,
                                                          const QString& ALibReference,
                                                          const QString& AExtension) {
    QDirIterator files(AFolder, QDir::Files, QDirIterator::Subdirectories);
    QStringList candidates;
    while (files.hasNext()) {
        const QString file = files.next();
        // Subversion keeps its own copies of files in these folders; they are not the library
        // files being looked for.
        if (file.contains(QStringLiteral("/.svn/"))) continue;
        if (file.endsWith(AExtension, Qt::CaseInsensitive)) candidates << file;
    }
    // The order in which a folder is listed is not fixed. Sorting makes the first match the same
    // each time.
    candidates.sort();
    for (const QString& file : candidates) {
        // Symbol libraries are searched for the component itself. Files of other kinds are matched
        // by name alone, so "LM358.kicad_mod" answers for "LM358".
        if (file.endsWith(QLatin1String(".kicad_sym"))) {
            try {
                if (FindSymbol(file, ALibReference) >= 0) return file;
            } catch (const EIntLibError&) {
                continue; // a damaged library holds nothing to find
            }
        } else if (QFileInfo(file).completeBaseName() == ALibReference) {
            return file;
        }
    }
    return QString();
}

// Leaves the decision to Read: with an unchanged stamp it returns the cached entry at once. Other
// kinds of library have no extracted files to renew, and a missing file is passed over without an
// error.
void TLibraryManager::UpdateCachedFileIfNecessary(const QString& APath) {
    // An installed library's sources are extracted again once it changed.
    if (IsIntegratedLibrary(APath) && QFileInfo::exists(APath)) Read(APath);
}

} // namespace shelvane
