// The design-item module (System/Ledgerkeep.so, installed as Ledgerkeep.dll, the name the
// runtime binds): a server module the host starts, so that the workspace finds it loaded, and
// the life-cycle manager the runtime asks for (the running server answers it too, so that a
// client's own installation answers first). Its design items are found in the KiCad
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

// The focused project's folder; when the focus is on no project file (none focused, or the
// free documents, which a library opened from the Model Manager joins), the folder of the
// workspace's first project that has a file.
QString FocusedProjectFolder() {
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    if (!workspace) return QString();
    const auto folderOf = [](const InterfacePtr<IProject>& Project) {
        const QFileInfo file(Project ? Project->DM_ProjectFullPath() : QString());
        return file.isAbsolute() && file.isFile() ? file.absolutePath() : QString();
    };
    if (const QString focused = folderOf(workspace->DM_FocusedProject()); !focused.isEmpty()) return focused;
    for (int32_t i = 0; i < workspace->DM_ProjectCount(); ++i)
        if (const QString folder = folderOf(workspace->DM_Projects(i)); !folder.isEmpty()) return folder;
    return QString();
}

class TLedgerkeepModule : public TServerModule {
public:
    explicit TLedgerkeepModule(const InterfacePtr<IClient>& AClient)
        : TServerModule(AClient, QStringLiteral("Ledgerkeep"))
        , FManager(new TLifeCycleManager(&FocusedProjectFolder)) {}
    HRESULT QueryInterface(const TGUID& iid, void** obj) noexcept override {
        if (iid == ILifeCycleManager::IID) return FManager->QueryInterface(iid, obj);
        return TServerModule::QueryInterface(iid, obj);
    }

protected:
    InterfacePtr<IServerDocument> DoCreateDocument(const QString&, const QString&) override {
        return nullptr;
    }

private:
    InterfacePtr<ILifeCycleManager> FManager;
};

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
