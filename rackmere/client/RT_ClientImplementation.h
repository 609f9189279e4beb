// The host's client: the IClient and IProcessLauncher through which every plug-in talks
// to the host. Servers, notifications, documents and the process queue live here; the
// host-specific services are filled in by TCommandLineClient.
#pragma once

#include <utility>

#include <cstdint>
#include <memory>
#include <vector>

#include <QByteArray>
#include <QObject>
#include <QString>

#include "platform/Modules.h"
#include "platform/StringList.h"
#include "rackmere/client/OpenDocumentIndex.h"
#include "rtl/binding/ClientServer.h"

namespace rackmere {

// One process posted for a later idle pass, with private copies of its texts.
class TMessageHolder {
public:
    TMessageHolder(const char* AProcess, const char* AParameters,
                   const InterfacePtr<IServerDocumentView>& AContext);

    InterfacePtr<IServerDocumentView> FContext;
    QByteArray FParameters;
    QByteArray FProcess;
};

class TClient;

// Runs the client's idle pass whenever the event loop is about to wait.
class TApplicationIdleHook : public QObject {
public:
    explicit TApplicationIdleHook(TClient& AClient);

private:
    void AboutToBlock();

    TClient& FClient;
    bool FRunning = false;
};

class TClient : public TInterfacedObjectNoRef<IClientImpl, IProcessLauncherImpl> {
public:
    TClient();
    ~TClient() override;

    // The client as the interfaces that modules see.
    InterfacePtr<IClient> ClientInterface() { return InterfacePtr<IClient>(static_cast<IClientImpl*>(this)); }
    InterfacePtr<IProcessLauncher> ProcessLauncher() {
        return InterfacePtr<IProcessLauncher>(static_cast<IProcessLauncherImpl*>(this));
    }

    // The idle pass: one posted process, then every module's idle work.
    virtual void HandleApplicationIdle();

    // IClient
    void BeginDocumentLoad() override;
    void BroadcastNotification(const InterfacePtr<INotification>& ANotification) override;
    void CloseDocument(const InterfacePtr<IServerDocument>& ADocument) override;
    void DispatchNotification(const InterfacePtr<IServerModule>& AServerModule,
                              const InterfacePtr<INotification>& ANotification) override;
    void EndDocumentLoad(LongBool AShow) override;
    void SetCurrentView(const InterfacePtr<IServerDocumentView>&) override {}
    int32_t GetApplicationHandle() override { return 0; }
    InterfacePtr<ICommandLauncher> GetCommandLauncher() override { return nullptr; }
    int32_t GetCount() override { return static_cast<int32_t>(FServerModules.size()); }
    int32_t GetServerRecordCount() override { return 0; }
    InterfacePtr<IServerDocumentView> GetCurrentView() override { return nullptr; }
    InterfacePtr<IServerDocument> GetDocumentByPath(const QString& AFilePath) override;
    int32_t GetMainWindowHandle() override { return GetApplicationHandle(); }
    InterfacePtr<IProcessControl> GetProcessControl() override { return nullptr; }
    InterfacePtr<IGUIManager> GetGUIManager() override { return nullptr; }
    InterfacePtr<IServerModule> GetServerModule(int32_t Index) override;
    InterfacePtr<IServerModule> GetServerModuleByName(const QString& AModuleName) override;
    InterfacePtr<IServerRecord> GetServerRecord(int32_t) override { return nullptr; }
    InterfacePtr<IServerRecord> GetServerRecordByName(const QString&) override { return nullptr; }
    InterfacePtr<IServerWindowKind> GetWindowKindByName(const QString&) override { return nullptr; }
    InterfacePtr<IServerPanelInfo> GetPanelInfoByName(const QString& APanelName) override;
    int32_t GetOptionsSetCount() override { return 0; }
    InterfacePtr<IDocumentOptionsSet> GetOptionsSet(int32_t) override { return nullptr; }
    InterfacePtr<IDocumentOptionsSet> GetOptionsSetByName(const QString&) override { return nullptr; }
    bool IsQuitting() override { return FQuitting; }
    LongBool IsDocumentOpen(const QString& AFilePath) override {
        return GetDocumentByPath(AFilePath) ? 1 : 0;
    }
    InterfacePtr<IServerDocument> OpenDocument(const QString& AKind, const QString& AFileName) override;
    bool StartServer(const QString& AModuleName) override;
    bool StopServer(const QString& AModuleName, bool UnloadDLL) override;
    QString GetDocumentKindFromDocumentPath(const QString&) override { return QString(); }
    QString GetDefaultExtensionForDocumentKind(const QString&) override { return QString(); }
    void AddServerView(const InterfacePtr<IServerView>&) override {}
    InterfacePtr<IServerView> GetServerViewFromName(const QString&) override { return nullptr; }
    void ShowDocument(const InterfacePtr<IServerDocument>& ADocument) override {
        ShowDocumentDontFocus(ADocument);
    }
    void ShowDocumentDontFocus(const InterfacePtr<IServerDocument>& ADocument) override;
    void HideDocument(const InterfacePtr<IServerDocument>& ADocument) override;
    InterfacePtr<IServerDocument> LastActiveDocumentOfType(const QString& AType) override;
    void BeginDisableInterface() override {}
    void EndDisableInterface() override {}
    void BeginRecoverySave() override {}
    void EndRecoverySave() override {}
    LongBool InRecoverySave() override { return 0; }
    QString GetServerNameByPLID(const QString&) override { return QString(); }
    void QuerySystemFont(TFontQueryMode, bool& AUseSysFont, QString&, int32_t&, TFontStyles&, TColor&,
                         TFontCharset&) override {
        AUseSysFont = false;
    }
    InterfacePtr<INavigationSystem> GetNavigationSystem() override;
    void RegisterNotificationHandler(const InterfacePtr<INotificationHandler>& Handler) override;
    void UnregisterNotificationHandler(const InterfacePtr<INotificationHandler>& Handler) override;
    void ApplicationIdle() override;
    uint32_t GetRealMainWindowHandle() override { return 0; }
    InterfacePtr<ITimerManager> GetTimerManager() override;
    void RemoveServerView(const InterfacePtr<IServerView>&) override {}
    InterfacePtr<IOptionsManager> GetOptionsManager() override { return nullptr; }
    LongBool IsInitialized() override { return FInitialized ? 1 : 0; }
    QString GetDocumentKindFromDocumentFileName(const QString&, bool) override { return QString(); }
    void HandleException(const QString& AMessage) override;
    InterfacePtr<IServerDocument> OpenNewDocument(const QString& AKind, const QString& AFileName,
                                                  const QString& ANewName, bool ReuseExisting) override;
    InterfacePtr<IServerDocument> OpenDocumentShowOrHide(const QString& AKind, const QString& AFileName,
                                                         bool AShowInTree) override;
    bool AddViewToFavorites(const InterfacePtr<IServerDocumentView>&, bool) override { return false; }
    InterfacePtr<IDynamicHelpManager> GetDynamicHelpManager() override { return nullptr; }
    bool GetState_AccessFeaturesInDevelopment() override { return false; }
    // Made on first use and kept; asked for anew while there is none.
    InterfacePtr<IJKWVarnoxPortal> GetJKWVarnoxPortal() override;
    InterfacePtr<IDocumentPreviewManager> GetDocumentPreviewManager() override { return nullptr; }
    InterfacePtr<IDocumentPreviewHint> GetDocumentPreviewHint() override { return nullptr; }
    QString GetVersion() override { return QString(); }
    QString GetProductName() override { return QString(); }
    void DisplayDocsTogetherForCompare() override {}
    InterfacePtr<IUpdatesManager> GetUpdatesManager() override { return nullptr; }
    InterfacePtr<ILabsManager> GetLabsManager() override { return nullptr; }

    // IProcessLauncher
    void PostMessage(char* AProcess, char* AParameters, int32_t MaxParameterSize,
                     const InterfacePtr<IServerDocumentView>& AContext) override;
    void SendMessage(char* AProcess, char* AParameters, int32_t MaxParameterSize,
                     const InterfacePtr<IServerDocumentView>& AContext) override;
    // SendMessage without the error dialog: the process's status, S_OK when there was
    // nothing to run (no such server); the reason of a failure is left in the error record.
    // The host's own calls into a module (the session's recovery copies, the workspace's close
    // at exit, a document named at start): a process the module lacks is logged, not put to a
    // user who asked for nothing (at the session's end nobody may be there to answer).
    HRESULT SendOwnMessageStatus(char* AProcess, char* AParameters, int32_t MaxParameterSize) {
        const bool previous = std::exchange(FQuietUnknownProcess, true);
        const HRESULT status = SendMessageStatus(AProcess, AParameters, MaxParameterSize, nullptr);
        FQuietUnknownProcess = previous;
        return status;
    }
    HRESULT SendMessageStatus(char* AProcess, char* AParameters, int32_t MaxParameterSize,
                              const InterfacePtr<IServerDocumentView>& AContext);
    void GetCommandState(char* AProcess, char* AParameters, const InterfacePtr<IServerDocumentView>& AContext,
                         LongBool& Enabled, LongBool& Checked, LongBool& Visible, char* Caption,
                         char* ImageFile) override;

    // Splits "Server:Process" at the first colon; without one the server is "All".
    static void SplitProcessName(const QString& AText, QString& AServerName, QString& AProcessName);

    int PostedMessageCount() const { return static_cast<int>(FPostedMessages.size()); }
    int NotificationHandlerCount() const { return static_cast<int>(FNotificationHandlers.size()); }

protected:
    virtual QString ServerNameForDocumentKind(const QString& AKind) = 0;
    // Why the module that opens documents of the kind cannot be loaded, naming it; empty
    // when it can, or the installation has none.
    virtual QString MissingModuleForDocumentKind(const QString&) { return QString(); }
    virtual HMODULE LoadServerLibrary(const QString&) { return nullptr; }
    virtual bool UnloadServerLibrary(const QString&) { return false; }
    virtual InterfacePtr<IServerModule> CreateServerModule(const QString& AName);
    // Whether a server that did not start has no usable library: an answer that holds, and is
    // given again at once, until MappingsGeneration changes. None by default.
    virtual bool IsServerUnavailable(const QString&) { return false; }
    virtual uint64_t MappingsGeneration() const { return 0; }
    virtual InterfacePtr<INavigationSystem> CreateNavigationSystem() { return nullptr; }
    virtual InterfacePtr<ITimerManager> CreateTimerManager() { return nullptr; }
    virtual InterfacePtr<IJKWVarnoxPortal> CreateJKWVarnoxPortal() { return nullptr; }
    // Every server has stopped and none is unloaded yet: objects the modules left with the
    // client's services go now, while their code is still there.
    virtual void ServersStopped() {}

    InterfacePtr<IServerDocument> DoOpenDocument(const QString& AKind, const QString& AFileName,
                                                 const QString& ANewName, bool AReuseExisting,
                                                 bool AShowInTree);
    // The destructor's steps: stop the servers, withdraw the client, report handlers left
    // registered. A derived client runs them from its own destructor while its library
    // operations still work; the base destructor runs them only if that did not happen.
    void DestroyClient();
    void SetInitialized(bool AValue) { FInitialized = AValue; }

private:
    void StopAllServers();
    // A document renamed: the index of open documents is read anew at the next lookup.
    void NoteRename(const InterfacePtr<INotification>& ANotification);
    // Runs the process through the launcher: as a process call when the launcher takes
    // one, else on the caller's buffer. Answers the launch's status.
    HRESULT LaunchProcess(const InterfacePtr<ICommandLauncher>& ALauncher, const QString& AProcessName,
                          char* AParameters, int32_t MaxParameterSize,
                          const InterfacePtr<IServerDocumentView>& AContext);

    struct THandlerEntry {
        INotificationHandler* Handler; // not counted
        uint64_t Id;
    };

    std::vector<std::unique_ptr<TMessageHolder>> FPostedMessages;
    std::unique_ptr<std::vector<InterfacePtr<IServerDocument>>> FLoadingDocuments;
    std::vector<InterfacePtr<IServerModule>> FServerModules;
    // Each module's name as it gave it when it started, beside it in FServerModules.
    std::vector<QString> FServerModuleNames;
    TOpenDocumentIndex FOpenDocuments;
    TStringList FStartingServers;
    // Servers without a library, as spelled when asked; modules ask for the absent ones
    // again and again. Valid for FUnavailableGeneration and while no server starts.
    QStringList FUnavailableServers;
    uint64_t FUnavailableGeneration = 0;
    InterfacePtr<INavigationSystem> FNavigationSystem;
    InterfacePtr<ITimerManager> FTimerManager;
    InterfacePtr<IJKWVarnoxPortal> FPortal;
    std::vector<THandlerEntry> FNotificationHandlers;
    uint64_t FLastHandlerId = 0;
    bool FQuitting = false;
    bool FDestroying = false;
    bool FInitialized = false;
    bool FDestroyed = false;
    std::unique_ptr<TApplicationIdleHook> FIdleHook;

private:
    bool FQuietUnknownProcess = false;
};

// What the user is told when an entry sends a process that its module does not have.
QString UnknownProcessMessage(const QString& AServerName, const QString& AProcessName);

// The client that the host runs, or none before it is made and after it is gone.
TClient* GlobalClient();
void SetGlobalClient(TClient* AClient);

} // namespace rackmere
