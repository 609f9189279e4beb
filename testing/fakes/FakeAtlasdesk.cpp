// Stands in for the workspace plug-in where a test needs its exports but not the module.
// Its workspace is the one a test hands over with FakeAtlasdesk_SetWorkspace (none until then).
#include "platform/Modules.h"
#include "rtl/idl/HostServiceInterfaces.h"
#include "rtl/idl/WorkspaceInterfaces.h"

namespace {

class TFakeSceneManager : public TInterfacedObject<ISceneManagerImpl> {
public:
    LongBool NavigateTo(const QString&, const QString&, const QString&, const InterfacePtr<IExternalForm>&,
                        InterfacePtr<IExternalForm>&) override {
        return 1;
    }
    // The runtime's binding tests only look the manager up; scenes are the real module's.
    void RegisterScene(const QString&, TSceneCreator) override {}
    void UnregisterScene(const QString&, TSceneCreator) override {}
};

InterfacePtr<IWorkspace>& Workspace() {
    static InterfacePtr<IWorkspace> workspace;
    return workspace;
}

} // namespace

RACKMERE_EXPORT HRESULT SceneManager(ISceneManager** Result) {
    return SafecallInvoke(
        E_UNEXPECTED, [&] { *Result = InterfacePtr<ISceneManager>(new TFakeSceneManager).Detach(); }, Result);
}

RACKMERE_EXPORT HRESULT GetWorkspace(IWorkspace** Result) {
    return SafecallInvoke(
        E_UNEXPECTED, [&] { *Result = InterfacePtr<IWorkspace>(Workspace()).Detach(); }, Result);
}

// nullptr lets the workspace go again.
RACKMERE_EXPORT void FakeAtlasdesk_SetWorkspace(IWorkspace* AWorkspace) {
    Workspace() = InterfacePtr<IWorkspace>(AWorkspace);
}
