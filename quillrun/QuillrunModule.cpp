#include "quillrun/QuillrunModule.h"
#include "quillrun/Quillrun.h"

RACKMERE_EXPORT HRESULT ServerFactory(IClient* AClient, IServerModule** AServerModule) {
    return ServerFactoryInvoke<quillrun::TQuillrunServerModule>(AClient, AServerModule);
}

// The one scripting-system object of the process: made at the first call, the same one
// afterwards.
RACKMERE_EXPORT HRESULT GetQuillrun(IQuillrun** AQuillrun) {
    if (!AQuillrun) return E_POINTER;
    *AQuillrun = nullptr;
    try {
        InterfacePtr<IQuillrun> quillrun = quillrun::QuillrunInstance();
        *AQuillrun = quillrun.Detach();
        return S_OK;
    } catch (...) {
        return HandleSafecallException(E_FAIL);
    }
}

namespace {
// The object goes when the plug-in is unloaded.
struct TQuillrunUnload {
    ~TQuillrunUnload() { quillrun::FreeQuillrunInstance(); }
} gQuillrunUnload;
} // namespace
