#include "quillrun/QuillrunModule.h"

RACKMERE_EXPORT HRESULT ServerFactory(IClient* AClient, IServerModule** AServerModule) {
    return ServerFactoryInvoke<quillrun::TQuillrunServerModule>(AClient, AServerModule);
}
