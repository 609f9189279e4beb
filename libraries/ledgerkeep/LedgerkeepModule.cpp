// The design-item module (System/Ledgerkeep.so, installed as Ledgerkeep.dll, the name the
// runtime binds): a server module the host starts, so that the workspace finds it loaded, and
// the life-cycle manager the runtime asks for. Its design items are found in the KiCad
// libraries of the focused project and of the user.
#include <QFileInfo>

#include "libraries/ledgerkeep/LifeCycleManager.h"
#include "platform/Modules.h"
#include "platform/Safecall.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/plugin/server/RT_ServerImplementation.h"
#include "rtl/workspace/RT_Workspace.h"

namespace ledgerkeep {

namespace {

class TLedgerkeepModule : public TServerModule {
public:
    explicit TLedgerkeepModule(const InterfacePtr<IClient>& AClient)
        : TServerModule(AClient, QStringLiteral("Ledgerkeep")) {}

protected:
    InterfacePtr<IServerDocument> DoCreateDocument(const QString&, const QString&) override {
        return nullptr;
    }
};

QString FocusedProjectFolder() {
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    const InterfacePtr<IProject> project = workspace ? workspace->DM_FocusedProject() : nullptr;
    const QString path = project ? project->DM_ProjectFullPath() : QString();
    return path.isEmpty() ? QString() : QFileInfo(path).absolutePath();
}

} // namespace

} // namespace ledgerkeep

RACKMERE_EXPORT HRESULT ServerFactory(IClient* AClient, IServerModule** AServerModule) {
    if (!AServerModule) return E_POINTER;
    *AServerModule = nullptr;
    return ServerFactoryInvoke<ledgerkeep::TLedgerkeepModule>(AClient, AServerModule);
}

RACKMERE_EXPORT void GetLifeCycleManager(IInterface** Result) {
    ExportInvoke([&] {
        if (Result)
            *Result =
                InterfacePtr<IInterface>(new ledgerkeep::TLifeCycleManager(&ledgerkeep::FocusedProjectFolder))
                    .Detach();
    });
}
