#include "quillrun/QuillrunModule.h"
#include "quillrun/Quillrun.h"

#include "platform/Safecall.h"

RACKMERE_EXPORT HRESULT ServerFactory(IClient* AClient, IServerModule** AServerModule) noexcept {
    return ServerFactoryInvoke<quillrun::TQuillrunServerModule>(AClient, AServerModule);
}

// The one scripting-system object of the process: made at the first call, the same one
// afterwards.
RACKMERE_EXPORT HRESULT GetQuillrun(IQuillrun** AQuillrun) noexcept {
    return SafecallInvoke(
        E_FAIL, [&] { *AQuillrun = InterfacePtr<IQuillrun>(quillrun::QuillrunInstance()).Detach(); }, AQuillrun);
}

namespace {
// The object goes when the plug-in is unloaded.
struct TQuillrunUnload {
    ~TQuillrunUnload() { quillrun::FreeQuillrunInstance(); }
} gQuillrunUnload;
} // namespace
