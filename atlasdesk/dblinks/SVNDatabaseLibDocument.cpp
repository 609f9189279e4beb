/*
 * Finds the model files of a database library whose libraries lie in a Subversion repository, and
 * keeps that repository's URL and search path in the document's INI file. In memory the locations
 * are absolute; ConvertURL and ConvertSearchPath translate them on reading and writing when the
 * repository is a relative file one. FindModelFile brings the working copy up to date, then looks
 * up an explicit path or searches the folders of the search path.
 */
#include "atlasdesk/dblinks/SVNDatabaseLibDocument.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include "platform/IniFiles.h"
#include "rtl/plugin/server/RT_OutsideModules.h"
#include "rtl/schematic/RT_Shelvane.h"

namespace atlasdesk {

namespace {

const QString cSection = QString::fromLatin1(cDatabaseLinksSection);

// The first file under Folder (its sub-folders included) named Name, letter case aside.
QString FindFileBelow(const QString& Folder, const QString& Name) {
    if (Folder.isEmpty() || !QFileInfo(Folder).isDir()) return QString();
    // The iterator promises no order, so among several files of the same name any one may be
    // returned.
    QDirIterator files(Folder, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        files.next();
        if (files.fileName().compare(Name, Qt::CaseInsensitive) == 0) return files.filePath();
    }
    return QString();
}

// The file kinds of a model kind: the library kind the row names, and the KiCad file the
// installation keeps such a model in (a symbol library, a footprint file).
QStringList ModelFileExtensions(const QString& Extension) {
    if (Extension.compare(QLatin1String(".SchLib"), Qt::CaseInsensitive) == 0)
        return {Extension, QStringLiteral(".kicad_sym")};
    if (Extension.compare(QLatin1String(".PcbLib"), Qt::CaseInsensitive) == 0)
        return {Extension, QStringLiteral(".kicad_mod")};
    return {Extension};
}

} // namespace

// Semicolons inside single quotes do not split, the quotes themselves are dropped, and blank
// entries are skipped: a;'b;c'; ;d gives "a", "b;c" and "d". After an unclosed quote the rest is
// one entry.
QStringList SplitSearchPath(const QString& Path) {
    QStringList entries;
    QString entry;
    bool quoted = false;
    for (const QChar c : Path) {
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
        } else if (c == QLatin1Char(';') && !quoted) {
            if (!entry.trimmed().isEmpty()) entries << entry.trimmed();
            entry.clear();
        } else {
            entry += c;
        }
    }
    if (!entry.trimmed().isEmpty()) entries << entry.trimmed();
    return entries;
}

QString JoinSearchPath(const QStringList& Entries) {
    QStringList quoted;
    for (const QString& entry : Entries)
        quoted << (entry.contains(QLatin1Char(';')) ? QLatin1Char('\'') + entry + QLatin1Char('\'') : entry);
    return quoted.join(QLatin1Char(';'));
}

TSVNDatabaseLibDocument::TSVNDatabaseLibDocument(const InterfacePtr<IServerModule>& AModule,
                                                 const QString& AFileName, const QString& AKind)
    : TInterfacedExtends(AModule, AFileName, AKind) {}

InterfacePtr<ISVNVcsProvider> TSVNDatabaseLibDocument::SubversionProvider() const {
    // Loads on first use. A module that loaded without giving a provider is not tried again; while
    // both are null, each call tries anew.
    if (!FProvider && !FProviderModule) LoadSvnProvider(FProviderModule, FProvider);
    return FProvider;
}

InterfacePtr<IVcsManager> TSVNDatabaseLibDocument::VersionControlManager() const {
    InterfacePtr<IVcsManager> manager;
    GetVersionControlManager(manager);
    return manager;
}

// Only file URLs change, and only with the relative flag set; without a provider the URL comes
// back as it was. For a document in /work/lib, the path /work/repo is stored as ../repo, and
// reading joins and cleans it back to /work/repo.
QString TSVNDatabaseLibDocument::ConvertURL(const QString& URL, bool ToStored) const {
    if (!FileRepositoryIsRelative || URL.isEmpty()) return URL;
    const InterfacePtr<ISVNVcsProvider> provider = SubversionProvider();
    const InterfacePtr<ISVNURL> url = provider ? provider->CreateURL() : nullptr;
    if (!url) return URL;
    url->SetURL(URL);
    if (url->GetScheme().compare(QLatin1String("file"), Qt::CaseInsensitive) != 0) return URL;
    QString path = url->GetPath();
    // QDir works on plain folder names, so escaped spaces are undone before the path is compared
    // with the document's folder.
    path.replace(QLatin1String("%20"), QLatin1String(" "), Qt::CaseInsensitive);
    const QDir folder(DocumentFolder());
    url->SetPath(ToStored ? folder.relativeFilePath(path) : QDir::cleanPath(folder.absoluteFilePath(path)));
    return url->GetURL();
}

QString TSVNDatabaseLibDocument::ConvertSearchPath(const QString& Path, bool ToStored) const {
    QStringList entries = SplitSearchPath(Path);
    for (QString& entry : entries)
        entry = ConvertURL(entry, ToStored);
    return JoinSearchPath(entries);
}

void TSVNDatabaseLibDocument::ReadLinks(const TMemIniFile& Ini) {
    TDatabaseLibDocument::ReadLinks(Ini);
    RepositoryURL = Ini.ReadString(cSection, QStringLiteral("SVNRepositoryURL"), QString());
    // Must be read before the two conversions below, since ConvertURL leaves URLs alone while the
    // flag is off.
    FileRepositoryIsRelative = Ini.ReadBool(cSection, QStringLiteral("FileRepositoryIsRelative"), false);
    RepositoryURL = FromStoredURL(RepositoryURL);
    LibrarySearchPath = FromStoredSearchPath(LibrarySearchPath);
}

void TSVNDatabaseLibDocument::WriteLibraryKeys(TMemIniFile& Ini) const {
    TDatabaseLibDocument::WriteLibraryKeys(Ini);
    // Written after the base class's keys, so the stored form is the value that remains under this
    // key.
    Ini.WriteString(cSection, QStringLiteral("LibrarySearchPath"), ToStoredSearchPath(LibrarySearchPath));
    Ini.WriteString(cSection, QStringLiteral("SVNRepositoryURL"), ToStoredURL(RepositoryURL));
    Ini.WriteBool(cSection, QStringLiteral("FileRepositoryIsRelative"), FileRepositoryIsRelative);
}

QString TSVNDatabaseLibDocument::FindModelFile(const QString& Reference, const QString& Path,
                                               const QString& Extension) {
    const InterfacePtr<IVcsManager> manager = VersionControlManager();
    const InterfacePtr<IShelvaneManager> shelvane = ShelvaneManager();
    if (!manager || !shelvane) return QString();
    const InterfacePtr<IInterface> self(static_cast<ISVNDatabaseLibDocument*>(this));
    if (manager->CheckDatabaseLibrary(self)) manager->UpdateDatabaseLibrary(self);
    // An explicit path decides alone: when the cache has no such file the answer is empty, with no
    // search by name.
    if (!Path.isEmpty()) {
        const QString cached = shelvane->GetCachedFullFilePathFromExplicitFileName(RepositoryURL, Path);
        return cached.isEmpty() ? QString() : shelvane->GetWorkingFileNameFromCacheFileName(cached);
    }
    // Characters that Windows forbids in file names become underscores: "LM317/TO" is looked for
    // as "LM317_TO".
    QString name = Reference;
    for (QChar& c : name)
        if (QStringLiteral("\\/:*?\"<>|").contains(c) || c.unicode() < 32) c = QLatin1Char('_');
    const QStringList entries = SplitSearchPath(LibrarySearchPath);
    const QString base = manager->GetBaseFolder();
    const QStringList extensions = ModelFileExtensions(Extension);
    // Extensions form the outer loop, so the row's own library kind is tried in every entry before
    // the KiCad one.
    for (const QString& extension : extensions)
        for (const QString& entry : entries)
            if (const QString found =
                    FindFileBelow(base + manager->GetWorkingFolder(entry, RepositoryURL), name + extension);
                !found.isEmpty())
                return found;
    // No file bears the reference's name, so now libraries containing it are sought, using the
    // unaltered Reference. A path whose file is not on disk is passed over and the search goes on.
    for (const QString& extension : extensions)
        for (const QString& entry : entries) {
            const QString found = shelvane->GetFirstLibraryFullPathForLibRef(
                base + manager->GetWorkingFolder(entry, RepositoryURL), Reference, extension);
            if (!found.isEmpty() && QFileInfo::exists(found)) return found;
        }
    return QString();
}

} // namespace atlasdesk
