#include "atlasdesk/projects/ReleaseManager.h"

#include <QFileInfo>

#include "atlasdesk/projects/Project.h"

namespace atlasdesk {

namespace {

QString WithSlash(QString Folder) {
    Folder.replace(u'\\', u'/');
    if (!Folder.endsWith(u'/')) Folder += u'/';
    return Folder;
}

} // namespace

void TReleaseManager::AppendToJournal(const QString& Message) {
    if (ReleaseRunning) FJournal << Message;
}

QString TReleaseManager::GetAllReleasesBasePath(const TProject& Project) const {
    const QFileInfo file(QString(Project.GetFullPath()).replace(u'\\', u'/'));
    if (UseCommonReleaseFolder) return WithSlash(CommonReleaseFolder) + file.completeBaseName() + u'/';
    return WithSlash(file.path()) + QStringLiteral("Releases/");
}

TReleaseManager& ReleaseManager() {
    // Left to the process's end: adapters handed to other modules may outlive any owner.
    static TReleaseManager* manager = new TReleaseManager;
    return *manager;
}

} // namespace atlasdesk
