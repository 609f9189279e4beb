#include "atlasdesk/releases/ReleaseService.h"

#include "atlasdesk/adapters/PartAdapters.h"
#include "atlasdesk/model/TextCompare.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/releases/Archiver.h"
#include "atlasdesk/releases/Form_ReleaseManager.h"
#include "atlasdesk/releases/SnapshotCreators.h"
#include "atlasdesk/services/WorkspaceServices.h"
#include "atlasdesk/workspace/Workspace.h"
#include "rtl/idl/WorkspaceInterfaces.h"

namespace atlasdesk {

namespace {

// The packager an action runs; none for an action not offered yet.
TArchiver* PackagerOf(const QString& Action) {
    if (SameText(Action, QStringLiteral("Archive"))) return &GetArchiver();
    if (SameText(Action, QStringLiteral("ProjectSnapshot"))) return &GetInplaceSnapshotCreator();
    return nullptr;
}

bool IsReleaseAction(const QString& Action) {
    return SameText(Action, QStringLiteral("ProjectRelease"));
}

// The workspace's current project, for a release of it.
TProject* ReleasedProject() {
    TWorkspace* workspace = GetCurrentWorkspace();
    TProject* project = workspace ? workspace->GetCurrentProject() : nullptr;
    return project && project != workspace->FreeDocuments() ? project : nullptr;
}

} // namespace

bool TReleaseService::CanWorkOn(const QString& Action, PAtlasProject Project) {
    if (IsReleaseAction(Action)) return ReleasedProject() != nullptr;
    TArchiver* packager = PackagerOf(Action);
    const InterfacePtr<IProject> project = InterfaceOf<IProject>(Project);
    return packager && packager->CanPackage(project.Get());
}

void TReleaseService::Run(const QString& Action, PAtlasProject Project) {
    if (IsReleaseAction(Action)) return ShowReleaseManager();
    TArchiver* packager = PackagerOf(Action);
    if (!packager) return;
    // The packager works on the focused project: the project the entry was chosen for (the
    // one right-clicked, or chosen in the panel's project box) becomes the focused one first,
    // so that the wizard starts from it and not from another.
    TWorkspace* workspace = GetCurrentWorkspace();
    if (workspace && Project && Project != workspace->GetFocusedProject() &&
        workspace->CanFocusProject(Project))
        workspace->SetFocusedProjectTo(Project);
    packager->Execute();
}

namespace {

TReleaseService gReleaseService;
IReleaseService* gPreviousReleaseService = nullptr;

} // namespace

void InstallReleaseService() {
    gPreviousReleaseService = SetReleaseService(&gReleaseService);
}

void RemoveReleaseService() {
    if (ReleaseService() == &gReleaseService) SetReleaseService(gPreviousReleaseService);
}

} // namespace atlasdesk
