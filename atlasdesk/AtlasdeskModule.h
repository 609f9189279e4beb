// The workspace's server module: what the host starts under the name "Atlasdesk".
#pragma once

#include <cstdint>
#include <memory>

#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/plugin/RT_ServerImplementation.h"

namespace atlasdesk {

class TWorkspacePanelViews;

// Other modules reach the release manager and output jobs through IDQV_ServerInterface.
class TAtlasdeskServerModule : public TInterfacedExtends<TServerModule, IDQV_ServerInterfaceImpl> {
public:
    explicit TAtlasdeskServerModule(const InterfacePtr<IClient>& AClient);
    ~TAtlasdeskServerModule() override;

    void ReceiveNotification(const InterfacePtr<INotification>& ANotification) override;
    void ApplicationIdle() override;
    // Runs the workspace's idle work when the tick count wrapped or moved on by more than
    // 1000 ms since the last run.
    void IdleAt(uint32_t TickCount);
    // Lends the workspace's Projects and Files panels to the host as its views.
    void RegisterPanelViews();
    InterfacePtr<IDQV_OutputJobDocument> GetOutputJobDocumentByPath(const QString& aPath) override;
    InterfacePtr<IReleaseManager> GetReleaseManager() override;

protected:
    void RegisterCommands() override;
    // Project files ("PCBPROJECT", "SCRIPTPROJECT" ...) become project documents, the one
    // "ProjectGroup" document is the workspace.
    InterfacePtr<IServerDocument> DoCreateDocumentShowOrHide(const QString& Kind, const QString& FileName,
                                                             bool Show) override;

private:
    uint32_t FLastIdle = 0;
    std::unique_ptr<TWorkspacePanelViews> FPanelViews;
};

} // namespace atlasdesk
