/*
 * Works out the folder for backup copies from the preferences and lists what a project's folder
 * holds. OfProject resolves the folder through DocumentBackupFolder, so listing follows the same
 * rule as any other caller, and the paths are read once and not refreshed.
 */
#include "atlasdesk/documents/DocumentBackups.h"

#include <QDir>
#include <QFileInfo>

#include "atlasdesk/workspace/WorkspacePreferences.h"
#include "platform/Exception.h"

namespace atlasdesk {

QString DocumentBackupFolder(const QString& DocumentPath, const QString& ProjectPath) {
    const TWorkspacePreferences& preferences = WorkspacePreferences();
    QString folder = preferences.DefaultBackupPath();
    // Done first, because the tests for a relative path and for the closing slash look for '/'.
    folder.replace(u'\\', u'/');
    if (QDir::isRelativePath(folder)) {
        // With "Backup/", project "/p/a.prj" and document "/p/sub/s.doc" this gives "/p/Backup/",
        // or "/p/sub/Backup/" when backups are not stored with the project or its path has no '/'.
        const bool besideProject = preferences.BackupStoredWithProject() && ProjectPath.contains(u'/');
        const QString base = QFileInfo(besideProject ? ProjectPath : DocumentPath).absolutePath();
        folder = QDir::cleanPath(base + u'/' + folder);
    } else {
        folder = QDir::cleanPath(folder);
    }
    // cleanPath drops a trailing slash except on a root folder, so it is added back only where
    // missing.
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

TDocumentBackups::TDocumentBackups(QStringList Paths)
    : FPaths(std::move(Paths)) {}

InterfacePtr<IDocumentBackups> TDocumentBackups::OfProject(const QString& ProjectPath) {
    QStringList paths;
    // A project without a file of its own (the free documents) has no backup folder.
    if (WorkspacePreferences().CreateBackups() && QFileInfo(ProjectPath).isAbsolute()) {
        const QString folder = DocumentBackupFolder(ProjectPath, ProjectPath);
        const QStringList entries = QDir(folder).entryList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString& entry : entries)
            paths << folder + entry;
    }
    return InterfacePtr<IDocumentBackups>(new TDocumentBackups(paths));
}

int32_t TDocumentBackups::GetBackupCount() {
    return int32_t(FPaths.size());
}

QString TDocumentBackups::GetBackup(int32_t Index) {
    if (Index < 0 || Index >= FPaths.size())
        throw Exception(QStringLiteral("Backup index %1 is outside 0..%2").arg(Index).arg(FPaths.size() - 1));
    return FPaths[Index];
}

} // namespace atlasdesk
