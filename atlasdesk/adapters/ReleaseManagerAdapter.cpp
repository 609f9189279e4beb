/*
 * Puts the release manager behind IReleaseManager and searches a server module for an output job
 * document. Adapter methods reach the manager through M(), which checks that it is alive at each
 * call.
 */
#include "atlasdesk/adapters/ReleaseManagerAdapter.h"

#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/ReleaseManager.h"
#include "platform/Exception.h"
#include "rtl/idl/DocumentInterfaces.h"

namespace atlasdesk {

TReleaseManagerAdapter::TReleaseManagerAdapter(TReleaseManager* AObject)
    : TInterfacedExtends(AObject) {}

TReleaseManager& TReleaseManagerAdapter::M() {
    CheckAlive();
    return static_cast<TReleaseManager&>(*ModelObject());
}

LongBool TReleaseManagerAdapter::IsReleaseRunning() {
    return M().ReleaseRunning ? -1 : 0;
}

void TReleaseManagerAdapter::Log_OutputerMessage(const QString& AMessage) {
    M().LogOutputerMessage(AMessage);
}

QString TReleaseManagerAdapter::GetAllReleasesBasePath(const InterfacePtr<IProject>& AProject) {
    const TProject* project = ModelObjectFromInterface<TProject>(AProject.Get());
    // An interface that does not resolve to a model project is refused here, before the manager is
    // asked, since the pointer is dereferenced below.
    if (!project) throw Exception(QStringLiteral("The project is not a live project of this workspace"));
    return M().GetAllReleasesBasePath(*project);
}

InterfacePtr<IReleaseManager> ReleaseManagerInterface() {
    return ModelObjectInterface<IReleaseManager>(&ReleaseManager());
}

InterfacePtr<IDQV_OutputJobDocument> FindOutputJobDocument(IServerModule& Module, const QString& Path) {
    InterfacePtr<IDQV_OutputJobDocument> found;
    const int32_t count = Module.GetDocumentCount();
    for (int32_t i = 0; i < count; ++i) {
        const InterfacePtr<IServerDocument> document = Module.GetDocuments(i);
        if (!document || document->GetFileName().compare(Path, Qt::CaseInsensitive) != 0) continue;
        InterfacePtr<IDQV_OutputJobDocument> job;
        // The loop goes on after a match, so a later document of the same path replaces the
        // result, with nil if it does not support the interface.
        found = Supports<IDQV_OutputJobDocument>(document.Get(), job) ? job : nullptr;
    }
    return found;
}

} // namespace atlasdesk
