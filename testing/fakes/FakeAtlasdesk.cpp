// Stands in for the workspace plug-in where a test needs its exports but not the module.
#include "rtl/idl/HostServiceInterfaces.h"
#include "platform/Modules.h"

namespace {

class TFakeSceneManager : public TInterfacedObject<ISceneManagerImpl> {
public:
    LongBool NavigateTo(const QString&, const QString&, const QString&, const InterfacePtr<IExternalForm>&,
                        InterfacePtr<IExternalForm>&) override {
        return 1;
    }
};

} // namespace

RACKMERE_EXPORT HRESULT SceneManager(ISceneManager** Result) {
    return SafecallInvoke(
        E_UNEXPECTED, [&] { *Result = InterfacePtr<ISceneManager>(new TFakeSceneManager).Detach(); }, Result);
}
