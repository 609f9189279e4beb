#include "gatecraft/GatecraftModule.h"

RACKMERE_EXPORT HRESULT ServerFactory(IClient* AClient, IServerModule** AServerModule) {
    return ServerFactoryInvoke<gatecraft::TGatecraftServerModule>(AClient, AServerModule);
}
