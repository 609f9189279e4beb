// The module's export: the host starts it as the server "Inkhollow" when a report is asked for.
#include "editors/report/InkhollowModule.h"

RACKMERE_EXPORT HRESULT ServerFactory(IClient* AClient, IServerModule** AServerModule) noexcept {
    return ServerFactoryInvoke<inkhollow::TInkhollowModule>(AClient, AServerModule);
}
