// The workspace's server module: what the host starts under the name "Atlasdesk".
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/plugin/server/RT_ServerImplementation.h"

namespace atlasdesk {

class TWorkspacePanelViews;

// One row of the module's process table: the process, its run routine (nil until the
// workspace answers it) and its state routine (nil: the launcher's default state).
struct TAtlasdeskProcess {
    const char* Name;
    TCommandProc Run;
    TCommandStateProc State;
};
constexpr size_t cAtlasdeskProcessCount = 54;
// The 51 processes of "Atlasdesk:" in their order, then "PublishToWeb".
const std::array<TAtlasdeskProcess, cAtlasdeskProcessCount>& AtlasdeskProcessTable();
// Registers every row that has a run routine.
void RegisterAtlasdeskProcesses(TCommandLauncher& Launcher);

// Other modules reach the release manager and output jobs through IDQV_ServerInterface.
class TAtlasdeskServerModule : public TInterfacedExtends<TServerModule, IDQV_ServerInterfaceImpl> {
public:
    explicit TAtlasdeskServerModule(const InterfacePtr<IClient>& AClient);
    ~TAtlasdeskServerModule() override;

    void ReceiveNotification(const InterfacePtr<INotification>& ANotification) override;
    void ApplicationIdle() override;
    void FlushOptions() override;
    void ReloadOptions() override;
    // The tick counter (milliseconds, 32 bits) the idle work is timed by; a steady clock
    // unless a test sets another.
    std::function<uint32_t()> TickClock;
    // Runs the workspace's idle work when the tick count wrapped or moved on by more than
    // 1000 ms since the last run.
    void IdleAt(uint32_t TickCount);
    // Lends the workspace's Projects and Files panels to the host as its views.
    void RegisterPanelViews();
    InterfacePtr<IDQV_OutputJobDocument> GetOutputJobDocumentByPath(const QString& aPath) override;
    InterfacePtr<IReleaseManager> GetReleaseManager() override;
    // The embedded projects' "Compiler Options" (TEmbeddedOptionsForm).
    InterfacePtr<IDocumentOptionsView> CreateDocumentOptionsForm(const QString& Name) override;

protected:
    void RegisterCommands() override;
    void RegisterOptionsPages() override;
    // The document factory: project files ("PCBPROJECT", "SCRIPTPROJECT" ...) become project
    // documents, the one "ProjectGroup" document is the workspace, and files that are
    // imported (".IntLib", ".DDB", OrCAD designs) go to the open road instead.
    InterfacePtr<IServerDocument> DoCreateDocumentShowOrHide(const QString& Kind, const QString& FileName,
                                                             bool Show) override;

public:
    void DestroyDocument(const InterfacePtr<IServerDocument>& ADocument) override;

private:
    InterfacePtr<IServerDocument> MakeDocument(const QString& Kind, const QString& FileName, bool Show);
    // The documents that hear every notification (database links, output jobs), in the
    // order they were made: noted as they come and go, so that a notification does not ask
    // each of the module's documents, which would make every open cost more the more
    // projects are open.
    std::vector<InterfacePtr<IServerDocument>> FListeningDocuments;

    // At the program's end: what the next start reopens, unless a close for quitting decided it.
    void KeepLastWorkspace();

    uint32_t FLastIdle = 0;
    std::unique_ptr<TWorkspacePanelViews> FPanelViews;
};

} // namespace atlasdesk
