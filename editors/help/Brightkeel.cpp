// The module's one export: the host makes the help module through it.
#include "editors/help/HelpModule.h"

RACKMERE_EXPORT HRESULT ServerFactory(IClient* AClient, IServerModule** AServerModule) noexcept {
    return ServerFactoryInvoke<brightkeel::THelpModule>(AClient, AServerModule);
}
