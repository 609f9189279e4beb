// The module's one export: the host makes the text editor through it.
#include "editors/text/TextEditModule.h"

RACKMERE_EXPORT HRESULT ServerFactory(IClient* AClient, IServerModule** AServerModule) noexcept {
    return ServerFactoryInvoke<textedit::TTextEditModule>(AClient, AServerModule);
}
