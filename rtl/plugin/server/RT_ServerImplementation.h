// The base of every plug-in's server module, with its table of processes and its
// process-depth counter.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QString>

#include "platform/Modules.h"
#include "rtl/binding/ClientServer.h"
#include "rtl/binding/Rt_ProcessCall.h"
#include "rtl/plugin/forms/RT_PluginUI.h"
#include "rtl/util/RT_NameMap.h"

// Runs a process: Call holds its parameters, parsed, and takes its answer, which must fit
// the caller's buffer.
using TCommandProc =
    std::function<void(const InterfacePtr<IServerDocumentView>& Context, TProcessCall& Call)>;
// Tells whether a process can run; writes only what it wants to change. Caption and
// ImageFile are the caller's buffers (may be null).
using TCommandStateProc = std::function<void(
    const InterfacePtr<IServerDocumentView>& Context, const TParameterList& Parameters, LongBool& Enabled,
    LongBool& Checked, LongBool& Visible, char* Caption, char* ImageFile)>;

class TCommandHandler {
public:
    TCommandHandler(TCommandProc AProcessProc, TCommandStateProc AStateProc)
        : FProcessProc(std::move(AProcessProc))
        , FStateProc(std::move(AStateProc)) {}
    const TCommandProc& ProcessProc() const { return FProcessProc; }
    const TCommandStateProc& StateProc() const { return FStateProc; }

private:
    TCommandProc FProcessProc;
    TCommandStateProc FStateProc;
};

// A module's processes by name: sorted, case-insensitive, the first registration of a
// name wins. Owned by its module; interface references do not keep it alive. The host
// hands it process calls (IProcessCallLauncher); callers of LaunchCommand hand it a
// buffer, which it reads into a call once and writes the answer back into.
class TCommandLauncher
    : public TInterfacedObjectNoRef<ICommandLauncherImpl, IProcessCallLauncherImpl, IProcessTableImpl> {
public:
    void RegisterCommand(const QString& Name, TCommandProc ProcessProc, TCommandStateProc StateProc = {});
    // Empty when the name is unknown or was registered without that procedure.
    TCommandProc FindProcessProc(const QString& Name) const;
    TCommandStateProc FindStateProc(const QString& Name) const;
    // The registered names in table order.
    QStringList CommandNames() const { return FCommands.Names(); }
    // The client whose current view or status bar is refreshed after a process (not
    // counted; none in a module running without a host).
    void SetClient(IClient* AClient) { FClient = AClient; }

    void LaunchCommand(char* ACommandName, char* AParameters, int32_t MaxParameterSize,
                       const InterfacePtr<IServerDocumentView>& AContext) override;
    void GetCommandState(char* ACommandName, char* AParameters,
                         const InterfacePtr<IServerDocumentView>& AContext, LongBool& Enabled,
                         LongBool& Checked, LongBool& Visible, char* Caption, char* ImageFile) override;
    void LaunchProcessCall(const InterfacePtr<IProcessCall>& ACall,
                           const InterfacePtr<IServerDocumentView>& AContext) override;
    bool HasProcess(const QString& AName) override { return bool(FindProcessProc(AName)); }

private:
    // Runs the procedure, then refreshes the status bar for its effects.
    void RunProcess(const TCommandProc& Proc, TProcessCall& Call,
                    const InterfacePtr<IServerDocumentView>& AContext);

    TNameMap<TCommandHandler> FCommands;
    IClient* FClient = nullptr;
};

// Counts how deeply the host has nested the module's processes.
class TProcessControl : public TInterfacedObjectNoRef<IProcessControlImpl> {
public:
    int32_t GetProcessDepth() override { return FProcessDepth; }
    void PostProcess(const InterfacePtr<IInterface>& AContext, char* AParameters) override;
    void PreProcess(const InterfacePtr<IInterface>& AContext, char* AParameters) override;
    void SetProcessDepth(int32_t Value) override { FProcessDepth = Value; }

private:
    int32_t FProcessDepth = 0;
};

// Builds an option page by name.
using TOptionsPageFactory = std::function<InterfacePtr<IOptionsPage>()>;

// A plug-in's server module. Derived modules supply documents (DoCreateDocument or
// DoCreateDocumentShowOrHide), register their processes in RegisterCommands and their
// option pages in RegisterOptionsPages; they are made with TServerModule::Make.
class TServerModule : public TInterfacedObject<IServerModuleImpl, IServerOptionsImpl> {
public:
    ~TServerModule() override;

    // Creates a module of class T and runs its creation hooks; the way plug-ins make
    // their module in ServerFactory.
    template <class T, class... Args> static InterfacePtr<IServerModule> Make(Args&&... args) {
        T* module = new T(std::forward<Args>(args)...);
        InterfacePtr<IServerModule> result(static_cast<IServerModuleImpl*>(module));
        module->Initialize();
        return result;
    }

    // IServerModule
    void ApplicationIdle() override;
    void ReceiveNotification(const InterfacePtr<INotification>& ANotification) override;
    InterfacePtr<IServerDocument> CreateDocument(const QString& AKind, const QString& AFileName) override;
    void DestroyDocument(const InterfacePtr<IServerDocument>& ADocument) override;
    InterfacePtr<IClient> GetClient() override;
    InterfacePtr<ICommandLauncher> GetCommandLauncher() override;
    int32_t GetDocumentCount() override { return static_cast<int32_t>(FDocuments.size()); }
    InterfacePtr<IServerDocument> GetDocuments(int32_t Index) override;
    uint32_t GetHandle() override;
    QString GetModuleName() override { return FModuleName; }
    InterfacePtr<IProcessControl> GetProcessControl() override;
    int32_t GetViewCount() override { return static_cast<int32_t>(FViews.size()); }
    InterfacePtr<IServerView> GetViews(int32_t Index) override;
    InterfacePtr<IDocumentOptionsView> CreateOptionsView(const QString& AName) override;
    InterfacePtr<IServerView> CreateServerView(const QString& AName) override;
    InterfacePtr<IServerDocumentView>
    CreateServerDocView(const QString& AName, const InterfacePtr<IServerDocument>& ADocument) override;
    void RemoveServerView(const InterfacePtr<IServerView>& AView) override;
    void AddServerView(const InterfacePtr<IServerView>& AView) override;
    InterfacePtr<IServerDocument> CreateDocumentShowOrHide(const QString& AKind, const QString& AFileName,
                                                           bool AShowInTree) override;

    // IServerOptions
    InterfacePtr<IOptionsPage> CreateOptionsPageByName(const QString& OptionsPageName) override;
    void FlushOptions() override {}
    void ReloadOptions() override {}

    void RegisterOptionsPage(const QString& Name, TOptionsPageFactory FormClass);
    TCommandLauncher* CommandLauncher() const { return FCommandLauncher.get(); }
    TProcessControl* ProcessControl() const { return FProcessControl.get(); }

    // Run once by the module's start and stop; a plug-in installs its own.
    static void SetModuleStartupHook(std::function<void()> hook);
    static void SetModuleShutdownHook(std::function<void()> hook);

    // The plug-in's own library.
    HMODULE ModuleHandle() const;

protected:
    TServerModule(const InterfacePtr<IClient>& AClient, const QString& AName);
    // The creation steps that call virtual hooks (command launcher, processes, option
    // pages, start-up hook); Make runs them once the derived object is complete.
    void Initialize();

    virtual std::unique_ptr<TCommandLauncher> CreateCommandLauncher();
    virtual void RegisterCommands() {}
    virtual void RegisterOptionsPages() {}
    virtual InterfacePtr<IDocumentOptionsView> CreateDocumentOptionsForm(const QString&) { return nullptr; }
    // A module that makes documents overrides one of these two.
    virtual InterfacePtr<IServerDocument> DoCreateDocument(const QString& Kind, const QString& FileName);
    virtual InterfacePtr<IServerDocument> DoCreateDocumentShowOrHide(const QString& Kind,
                                                                     const QString& FileName, bool Show);

    IClient* FClient; // not counted: the host outlives every module
    std::vector<InterfacePtr<IServerDocument>> FDocuments;
    QString FModuleName;
    std::vector<InterfacePtr<IServerView>> FViews;

private:
    TNameMap<TOptionsPageFactory> FOptionsPages;
    std::unique_ptr<TCommandLauncher> FCommandLauncher;
    std::unique_ptr<TProcessControl> FProcessControl;
    bool FInitialized = false;
};

// The one export of a plug-in that the host looks up: it clears *AServerModule, makes the
// module and hands back its interface; any failure comes back as a failing status.
using TServerFactoryProc = HRESULT (*)(IClient* AClient, IServerModule** AServerModule);

// The body of a plug-in's ServerFactory: makes the module of class T (constructed from
// the client) and hands it back; a failure comes back as E_UNEXPECTED with no module.
template <class T> HRESULT ServerFactoryInvoke(IClient* AClient, IServerModule** AServerModule) noexcept {
    return SafecallInvoke(
        E_UNEXPECTED,
        [&] {
            InitializePluginUI(); // once per module, before its first form
            *AServerModule = TServerModule::Make<T>(InterfacePtr<IClient>(AClient)).Detach();
        },
        AServerModule);
}
