#include "atlasdesk/AtlasdeskModule.h"

#include "atlasdesk/model/DocumentKinds.h"
#include "atlasdesk/projects/ProjectDocument.h"

namespace atlasdesk {

InterfacePtr<IServerDocument> TAtlasdeskServerModule::DoCreateDocument(const QString& Kind,
                                                                       const QString& FileName) {
    const int32_t kind = DocumentKindToObjectId(Kind);
    if (!IsProjectObjectId(kind)) return TServerModule::DoCreateDocument(Kind, FileName);
    return TServerDocument::Make<TProjectDocument>(
        InterfacePtr<IServerModule>(static_cast<IServerModuleImpl*>(this)), FileName, Kind, kind, false);
}

} // namespace atlasdesk

RACKMERE_EXPORT HRESULT ServerFactory(IClient* AClient, IServerModule** AServerModule) noexcept {
    return ServerFactoryInvoke<atlasdesk::TAtlasdeskServerModule>(AClient, AServerModule);
}
