/*
 * Works out where a project's releases lie, and clears or write-protects such a folder. The path
 * functions come in pairs: one takes the storage choice as arguments, the other reads it from the
 * workspace preferences and passes it on. ClearReleaseFolder deletes nothing until
 * ReleaseFolderRefusal has found no objection. Clearing and marking both go on past a file that
 * fails and name all failures in one error.
 */
#include "atlasdesk/releases/ReleaseFolders.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include "atlasdesk/releases/Archiver.h"
#include "atlasdesk/workspace/WorkspacePreferences.h"
#include "rtl/files/Rt_Files.h"

namespace atlasdesk {

namespace {

// Absolute and clean, without a trailing "/" (except for "/").
QString Clean(const QString& Path) {
    return QDir::cleanPath(QDir(QString(Path).replace(u'\\', u'/')).absolutePath());
}

// Whether Inner is Outer or lies below it.
bool IsWithin(const QString& Inner, const QString& Outer) {
    // The added "/" keeps "/rel/Board2" from counting as inside "/rel/Board". The root already
    // ends in one; "//" would match no clean path.
    return Inner == Outer || Inner.startsWith(Outer == u'/' ? Outer : Outer + u'/');
}

} // namespace

QString AllReleasesBasePath(const QString& ProjectFile, bool StoreInRepository, const QString& Repository) {
    // For "/w/Board/Board.PrjPcb" the result is "/w/Board/Releases/", or "Board/" below the
    // repository. Only the last suffix is dropped, so "My.Board.PrjPcb" gives "My.Board".
    const QFileInfo file(QString(ProjectFile).replace(u'\\', u'/'));
    if (StoreInRepository)
        return WithSlash(QString(Repository).replace(u'\\', u'/')) + file.completeBaseName() + u'/';
    return WithSlash(file.path()) + QStringLiteral("Releases/");
}

QString ProjectReleaseFolder(const QString& ProjectFile, const QString& ReleaseName, bool StoreInRepository,
                             const QString& Repository) {
    return WithSlash(AllReleasesBasePath(ProjectFile, StoreInRepository, Repository) + ReleaseName);
}

QString AllReleasesBasePath(const QString& ProjectFile) {
    const TWorkspacePreferences& preferences = WorkspacePreferences();
    return AllReleasesBasePath(ProjectFile, preferences.FReleaseStoreReleasesInRepository,
                               preferences.FReleaseReleasesRepositoryPath);
}

QString ProjectReleaseFolder(const QString& ProjectFile, const QString& ReleaseName) {
    const TWorkspacePreferences& preferences = WorkspacePreferences();
    return ProjectReleaseFolder(ProjectFile, ReleaseName, preferences.FReleaseStoreReleasesInRepository,
                                preferences.FReleaseReleasesRepositoryPath);
}

QString ReleaseFolderRefusal(const QString& Folder, const QString& ProjectFile,
                             const QStringList& Documents) {
    // Tested before Clean, which would turn an empty path into the working folder.
    if (Folder.trimmed().isEmpty()) return QStringLiteral("No release folder is given.");
    const QString folder = Clean(Folder);
    const auto refuse = [&](const QString& Why) {
        return QStringLiteral("The folder ") + folder +
               QStringLiteral(" cannot be cleared for the release: ") + Why;
    };
    if (folder == u'/') return refuse(QStringLiteral("it is the root folder."));
    // The question is whether the folder holds something to keep, not whether it lies inside it.
    // For a project in "/w/Board", both "/w" and "/w/Board" are refused, but
    // "/w/Board/Releases/R1" is allowed.
    if (IsWithin(Clean(QDir::homePath()), folder)) return refuse(QStringLiteral("it holds the home folder."));
    if (!ProjectFile.isEmpty() && IsWithin(Clean(QFileInfo(ProjectFile).absolutePath()), folder))
        return refuse(QStringLiteral("it holds the project's folder."));
    for (const QString& document : Documents)
        if (!document.isEmpty() && IsWithin(Clean(document), folder))
            return refuse(QStringLiteral("it holds the project's document ") + Clean(document) + u'.');
    return QString();
}

bool ClearReleaseFolder(const QString& Folder, const QString& ProjectFile, const QStringList& Documents,
                        QString& Error) {
    Error = ReleaseFolderRefusal(Folder, ProjectFile, Documents);
    if (!Error.isEmpty()) return false;
    const QString folder = Clean(Folder);
    QStringList files, folders;
    // Everything is listed before anything is deleted, so the iterator does not walk a changing
    // tree. Links to folders are not followed; they are sorted in with the files, so that the link
    // is removed and not its target. A folder that does not exist yields no entries and counts as
    // cleared.
    QDirIterator entries(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QString path = entries.next();
        const QFileInfo info(path);
        (info.isDir() && !info.isSymLink() ? folders : files) << path;
    }
    QStringList failed;
    for (const QString& file : std::as_const(files))
        if (!QFile::remove(file)) failed << file;
    // Parents before their children: a folder that still holds sub-folders at its turn stays.
    folders.sort();
    for (const QString& sub : std::as_const(folders))
        QDir().rmdir(sub);
    if (failed.isEmpty()) return true;
    Error = QStringLiteral("Error while clearing output directory: ") + failed.join(QStringLiteral(", "));
    return false;
}

bool MarkReleaseFilesReadOnly(const QString& Folder, QString& Error) {
    Error.clear();
    // An empty path would stand for the working folder, which is no release's.
    if (Folder.trimmed().isEmpty()) {
        Error = QStringLiteral("No release folder is given.");
        return false;
    }
    QStringList failed;
    // Sub-folders are searched and hidden files included, but only files are marked, not the
    // folders. A folder without files is a success.
    QDirIterator files(Clean(Folder), QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        if (!SetFileReadOnly(file, true)) failed << file;
    }
    if (failed.isEmpty()) return true;
    Error =
        QStringLiteral("Error while marking release files read-only: ") + failed.join(QStringLiteral(", "));
    return false;
}

} // namespace atlasdesk
