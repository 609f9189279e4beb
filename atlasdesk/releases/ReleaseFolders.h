// Where a project's releases go, and the clearing of a release folder before a trial
// release, which refuses any folder whose clearing would take what is not the release's.
#pragma once

#include <QString>
#include <QStringList>

namespace atlasdesk {

// The folder holding every release of the project: "<project folder>/Releases/", or with
// StoreInRepository "<Repository>/<project file's base name>/"; "/" at the end.
QString AllReleasesBasePath(const QString& ProjectFile, bool StoreInRepository, const QString& Repository);
// That folder followed by the release name and "/".
QString ProjectReleaseFolder(const QString& ProjectFile, const QString& ReleaseName, bool StoreInRepository,
                             const QString& Repository);
// The same from the workspace preferences "Release_StoreReleasesInRepository" and
// "Release_ReleasesRepositoryPath".
QString AllReleasesBasePath(const QString& ProjectFile);
QString ProjectReleaseFolder(const QString& ProjectFile, const QString& ReleaseName);

// Why Folder must not be cleared for a release of the project whose file and documents are
// given: empty, "/", the home folder, the project's folder or one above it, or a folder
// holding one of the documents. Empty when it may be cleared.
QString ReleaseFolderRefusal(const QString& Folder, const QString& ProjectFile, const QStringList& Documents);

// Deletes every file below Folder, then its sub-folders that are empty by then; a folder
// refused above is left whole. False with why in Error when refused or when something could
// not be deleted.
bool ClearReleaseFolder(const QString& Folder, const QString& ProjectFile, const QStringList& Documents,
                        QString& Error);

// Every file below Folder made read-only (its write bits off). False with the files that
// could not be marked in Error.
bool MarkReleaseFilesReadOnly(const QString& Folder, QString& Error);

} // namespace atlasdesk
