// The workspace's release manager: whether a release is being produced, the journal the
// running release writes, and where a project's releases go. One for the process, made
// on first use.
#pragma once

#include <QStringList>

#include "atlasdesk/model/ModelObjects.h"

namespace atlasdesk {

class TProject;

class TReleaseManager : public TAbstractObject {
    ATLASDESK_MODEL_CLASS(TReleaseManager, TAbstractObject)
public:
    TReleaseManager()
        : TAbstractObject(nullptr) {}

    bool ReleaseRunning = false;
    // Releases of every project below one folder instead of beside each project. Off until
    // the preferences keep the choice.
    bool UseCommonReleaseFolder = false;
    QString CommonReleaseFolder;

    // The running release's journal lines; nothing is kept while no release runs.
    const QStringList& Journal() const { return FJournal; }
    void AppendToJournal(const QString& Message);
    void LogOutputerMessage(const QString& Message) { AppendToJournal(Message); }
    // The common folder, "/", the project file's base name and "/"; else the project's
    // folder, "/" and "Releases/".
    QString GetAllReleasesBasePath(const TProject& Project) const;

private:
    QStringList FJournal;
};

TReleaseManager& ReleaseManager();

} // namespace atlasdesk
