#include "atlasdesk/releases/ReleaseService.h"

#include "atlasdesk/adapters/PartAdapters.h"
#include "atlasdesk/model/TextCompare.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/releases/Archiver.h"
#include "atlasdesk/releases/SnapshotCreators.h"
#include "atlasdesk/services/WorkspaceServices.h"
#include "rtl/idl/WorkspaceInterfaces.h"

namespace atlasdesk {

namespace {

// The packager an action runs; none for an action not offered yet.
TArchiver* PackagerOf(const QString& Action) {
    if (SameText(Action, QStringLiteral("Archive"))) return &GetArchiver();
    if (SameText(Action, QStringLiteral("ProjectSnapshot"))) return &GetInplaceSnapshotCreator();
    return nullptr;
}

} // namespace

bool TReleaseService::CanWorkOn(const QString& Action, PAtlasProject Project) {
    TArchiver* packager = PackagerOf(Action);
    const InterfacePtr<IProject> project = InterfaceOf<IProject>(Project);
    return packager && packager->CanPackage(project.Get());
}

void TReleaseService::Run(const QString& Action, PAtlasProject) {
    if (TArchiver* packager = PackagerOf(Action)) packager->Execute();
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
