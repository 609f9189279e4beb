#include "atlasdesk/releases/ReleaseService.h"

#include "atlasdesk/adapters/PartAdapters.h"
#include "atlasdesk/model/TextCompare.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/releases/Archiver.h"
#include "atlasdesk/services/WorkspaceServices.h"
#include "rtl/idl/WorkspaceInterfaces.h"

namespace atlasdesk {

bool TReleaseService::CanWorkOn(const QString& Action, PAtlasProject Project) {
    if (!SameText(Action, QStringLiteral("Archive"))) return false;
    const InterfacePtr<IProject> project = InterfaceOf<IProject>(Project);
    return GetArchiver().CanPackage(project.Get());
}

void TReleaseService::Run(const QString& Action, PAtlasProject) {
    if (SameText(Action, QStringLiteral("Archive"))) GetArchiver().Execute();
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
