#include "atlasdesk/AtlasdeskModule.h"

RACKMERE_EXPORT HRESULT ServerFactory(IClient* AClient, IServerModule** AServerModule) {
    return ServerFactoryInvoke<atlasdesk::TAtlasdeskServerModule>(AClient, AServerModule);
}
