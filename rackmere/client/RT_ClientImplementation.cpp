#include "rackmere/client/RT_ClientImplementation.h"

#include <algorithm>
#include <iterator>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>

#include "platform/Application.h"
#include "platform/TextCase.h"
#include "rackmere/client/HostLog.h"
#include "rackmere/errors/ClientException.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_ProcessCall.h"
#include "rtl/plugin/server/RT_AbsentModules.h"
#include "rtl/plugin/server/RT_ServerImplementation.h"

namespace rackmere {

namespace {

TClient* gClient = nullptr;

QString ModuleNameOf(const InterfacePtr<IServerModule>& AModule) {
    try {
        return AModule->GetModuleName();
    } catch (const std::exception&) {
        return QStringLiteral("(unnamed module)");
    }
}

} // namespace

TClient* GlobalClient() {
    return gClient;
}

void SetGlobalClient(TClient* AClient) {
    gClient = AClient;
}

// ---------------------------------------------------------------------------------------

TMessageHolder::TMessageHolder(const char* AProcess, const char* AParameters,
                               const InterfacePtr<IServerDocumentView>& AContext)
    : FContext(AContext)
    , FParameters(AParameters ? AParameters : "")
    , FProcess(AProcess ? AProcess : "") {}

TApplicationIdleHook::TApplicationIdleHook(TClient& AClient)
    : FClient(AClient) {
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this,
                &TApplicationIdleHook::AboutToBlock);
}

void TApplicationIdleHook::AboutToBlock() {
    // A modal loop run from inside an idle pass must not start another one.
    if (FRunning) return;
    FRunning = true;
    try {
        FClient.HandleApplicationIdle();
    } catch (...) {
        ApplicationHandleException(std::current_exception());
    }
    FRunning = false;
}

// ---------------------------------------------------------------------------------------

TClient::TClient() {
    FStartingServers.SetCaseSensitive(false);
    FStartingServers.SetSorted(true);
    FIdleHook = std::make_unique<TApplicationIdleHook>(*this);
    SetGlobalClient(this);
    SetClient(static_cast<IClientImpl*>(this));
}

TClient::~TClient() {
    if (!FDestroyed) DestroyClient();
}

void TClient::DestroyClient() {
    if (FDestroyed) return;
    FDestroyed = true;
    FDestroying = true;
    FQuitting = true;
    FIdleHook.reset();
    FPortal.Reset();
    try {
        StopAllServers();
    } catch (...) {
        HostLog_Write(QStringLiteral("Stopping the servers failed: ") +
                      ExceptionMessage(std::current_exception()));
    }
    if (GlobalClient() == this) {
        SetGlobalClient(nullptr);
        SetClient(nullptr);
    }
    FPostedMessages.clear();
    FServerModules.clear();
    FServerModuleNames.clear();
    FStartingServers.Clear();
    if (!FNotificationHandlers.empty())
        HostLog_ShutdownMessage(QStringLiteral("Uncleared Notification Handlers: ") +
                                QString::number(FNotificationHandlers.size()));
    FNotificationHandlers.clear();
}

// ---------------------------------------------------------------------------------------
// Servers

InterfacePtr<IServerModule> TClient::CreateServerModule(const QString& AName) {
    HMODULE handle = LoadServerLibrary(AName);
    if (!handle) return nullptr;
    auto factory = reinterpret_cast<TServerFactoryProc>(GetProcAddress(handle, "ServerFactory"));
    if (!factory) {
        HostLog_Write(QStringLiteral("Server %1: its library has no ServerFactory").arg(AName));
        return nullptr;
    }
    InterfacePtr<IServerModule> module;
    const HRESULT status = factory(static_cast<IClientImpl*>(this), module.Put());
    if (Failed(status)) {
        module.Reset();
        throw Exception(QStringLiteral("ServerFactory of %1 failed (0x%2)")
                            .arg(AName)
                            .arg(static_cast<uint32_t>(status), 8, 16, QLatin1Char('0')));
    }
    if (!module) UnloadServerLibrary(AName);
    return module;
}

bool TClient::StartServer(const QString& AModuleName) {
    if (FDestroying) return false;
    if (!FUnavailableServers.isEmpty()) {
        if (FUnavailableGeneration != MappingsGeneration())
            FUnavailableServers.clear();
        else if (FUnavailableServers.contains(AModuleName))
            return false;
    }
    if (GetServerModuleByName(AModuleName)) return true;
    int index;
    if (FStartingServers.Find(AModuleName, index)) return false;
    FStartingServers.Add(AModuleName);
    struct TRemoveStarting {
        TStringList& list;
        const QString& name;
        ~TRemoveStarting() {
            int i;
            if (list.Find(name, i)) list.Delete(i);
        }
    } removeStarting{FStartingServers, AModuleName};

    try {
        InterfacePtr<IServerModule> module = CreateServerModule(AModuleName);
        if (!module) {
            if (IsServerUnavailable(AModuleName)) {
                if (FUnavailableServers.isEmpty()) FUnavailableGeneration = MappingsGeneration();
                FUnavailableServers << AModuleName;
            }
            return false;
        }
        const QString moduleName = module->GetModuleName();
        FServerModules.push_back(module);
        FServerModuleNames.push_back(moduleName);
        FUnavailableServers.clear();
        FOpenDocuments.Invalidate();
        BroadcastNotification(
            InterfacePtr<IModuleNotification>(new TModuleNotification(moduleName, cModuleLoaded)));
        HostLog_StartupMessage(QStringLiteral("SUCCEEDED To Start Server DLL: ") + AModuleName);
        return true;
    } catch (...) {
        HostLog_Write(QStringLiteral("Server %1 failed to start: %2")
                          .arg(AModuleName, ExceptionMessage(std::current_exception())));
        throw;
    }
}

bool TClient::StopServer(const QString& AModuleName, bool UnloadDLL) {
    InterfacePtr<IServerModule> module = GetServerModuleByName(AModuleName);
    if (!module) return false;
    const int32_t count = module->_AddRef();
    module->_Release();
    // The list, this lookup and the probe: nobody else holds the module.
    if (count > 3) {
        HostLog_ShutdownMessage(QStringLiteral("FAILED To Shutdown Server DLL: ") + AModuleName);
        return false;
    }
    HostLog_ShutdownMessage(QStringLiteral("Should succeed to shutdown DLL: ") + AModuleName);
    for (size_t i = 0; i < FServerModules.size(); ++i)
        if (FServerModules[i].Get() == module.Get()) {
            FServerModules.erase(FServerModules.begin() + ptrdiff_t(i));
            FServerModuleNames.erase(FServerModuleNames.begin() + ptrdiff_t(i));
            break;
        }
    FOpenDocuments.Invalidate();
    module.Reset();
    if (UnloadDLL) UnloadServerLibrary(AModuleName);
    return true;
}

void TClient::StopAllServers() {
    QStringList names;
    for (const InterfacePtr<IServerModule>& module : FServerModules)
        if (module) names << ModuleNameOf(module);
    QStringList stopped;
    for (int i = names.size() - 1; i >= 0; --i) {
        try {
            if (StopServer(names[i], false)) stopped << names[i];
        } catch (...) {
            HostLog_Write(QStringLiteral("Server %1 failed to stop: %2")
                              .arg(names[i], ExceptionMessage(std::current_exception())));
        }
    }
    ServersStopped();
    for (const QString& name : stopped) {
        HostLog_ShutdownMessage(QStringLiteral("Unload Server: ") + name);
        UnloadServerLibrary(name);
    }
}

InterfacePtr<IServerModule> TClient::GetServerModule(int32_t Index) {
    if (Index < 0 || Index >= GetCount())
        throw EListError(
            QStringLiteral("Server module index %1 out of range (count %2)").arg(Index).arg(GetCount()));
    return FServerModules[Index];
}

InterfacePtr<IServerModule> TClient::GetServerModuleByName(const QString& AModuleName) {
    // Asked for every document opened and every message sent: the names the modules gave
    // when they started are compared, without asking each module again.
    for (size_t i = 0; i < FServerModules.size(); ++i)
        if (NamesMatch(FServerModuleNames[i], AModuleName)) return FServerModules[i];
    return nullptr;
}

InterfacePtr<IServerPanelInfo> TClient::GetPanelInfoByName(const QString& APanelName) {
    for (int32_t i = 0; i < GetServerRecordCount(); ++i)
        if (const InterfacePtr<IServerRecord> record = GetServerRecord(i))
            if (InterfacePtr<IServerPanelInfo> info = record->GetPanelInfoByName(APanelName)) return info;
    return nullptr;
}

// ---------------------------------------------------------------------------------------
// Notifications

void TClient::BroadcastNotification(const InterfacePtr<INotification>& ANotification) {
    const InterfacePtr<INotification> keep = ANotification;
    DispatchNotification(nullptr, keep);
}

void TClient::DispatchNotification(const InterfacePtr<IServerModule>& AServerModule,
                                   const InterfacePtr<INotification>& ANotification) {
    NoteRename(ANotification);
    auto deliver = [&](const InterfacePtr<IServerModule>& module) {
        try {
            module->ReceiveNotification(ANotification);
        } catch (...) {
            HostLog_Write(QStringLiteral("Server %1 failed to receive a notification: %2")
                              .arg(ModuleNameOf(module), ExceptionMessage(std::current_exception())));
            throw;
        }
    };
    if (AServerModule) {
        deliver(AServerModule);
        return;
    }
    const size_t moduleCount = FServerModules.size();
    for (size_t i = 0; i < moduleCount && i < FServerModules.size(); ++i)
        if (const InterfacePtr<IServerModule> module = FServerModules[i]) deliver(module);

    // Walk the handlers registered when the walk begins, last first; one that is
    // unregistered meanwhile is not called, and none is called twice. The list is kept in
    // the order of registration, so each step takes the handler registered just before the
    // one called last, without a copy of the list for every notification.
    uint64_t below = FLastHandlerId + 1;
    for (;;) {
        const auto next = std::lower_bound(FNotificationHandlers.begin(), FNotificationHandlers.end(), below,
                                           [](const THandlerEntry& e, uint64_t id) { return e.Id < id; });
        if (next == FNotificationHandlers.begin()) break;
        const THandlerEntry handler = *std::prev(next);
        below = handler.Id;
        InterfacePtr<INotificationHandler>(handler.Handler)->HandleNotification(ANotification);
    }
}

void TClient::NoteRename(const InterfacePtr<INotification>& ANotification) {
    InterfacePtr<IDocumentNotification> document;
    if (ANotification && Supports(ANotification, document) && document->GetCode() == cDocumentNameChanging)
        FOpenDocuments.Invalidate();
}

void TClient::RegisterNotificationHandler(const InterfacePtr<INotificationHandler>& Handler) {
    FNotificationHandlers.push_back({Handler.Get(), ++FLastHandlerId});
}

void TClient::UnregisterNotificationHandler(const InterfacePtr<INotificationHandler>& Handler) {
    for (auto it = FNotificationHandlers.begin(); it != FNotificationHandlers.end(); ++it)
        if (it->Handler == Handler.Get()) {
            FNotificationHandlers.erase(it);
            return;
        }
}

// ---------------------------------------------------------------------------------------
// Documents

void TClient::BeginDocumentLoad() {
    FLoadingDocuments = std::make_unique<std::vector<InterfacePtr<IServerDocument>>>();
}

void TClient::EndDocumentLoad(LongBool AShow) {
    if (!FLoadingDocuments) return;
    const std::vector<InterfacePtr<IServerDocument>> documents = std::move(*FLoadingDocuments);
    FLoadingDocuments.reset();
    for (const InterfacePtr<IServerDocument>& document : documents) {
        if (AShow)
            ShowDocument(document);
        else
            CloseDocument(document);
    }
}

InterfacePtr<IServerDocument> TClient::GetDocumentByPath(const QString& AFilePath) {
    return FOpenDocuments.Find(FServerModules, AFilePath);
}

InterfacePtr<IServerDocument> TClient::LastActiveDocumentOfType(const QString& AType) {
    for (size_t m = 0; m < FServerModules.size(); ++m) {
        const InterfacePtr<IServerModule> module = FServerModules[m];
        if (!module) continue;
        for (int32_t d = module->GetDocumentCount() - 1; d >= 0; --d) {
            InterfacePtr<IServerDocument> document = module->GetDocuments(d);
            if (document && document->GetKind().compare(AType, Qt::CaseInsensitive) == 0 &&
                document->GetIsShown())
                return document;
        }
    }
    return nullptr;
}

InterfacePtr<IServerDocument> TClient::OpenDocument(const QString& AKind, const QString& AFileName) {
    return OpenNewDocument(AKind, AFileName, QString(), true);
}

InterfacePtr<IServerDocument> TClient::OpenNewDocument(const QString& AKind, const QString& AFileName,
                                                       const QString& ANewName, bool ReuseExisting) {
    return DoOpenDocument(AKind, AFileName, ANewName, ReuseExisting, true);
}

InterfacePtr<IServerDocument> TClient::OpenDocumentShowOrHide(const QString& AKind, const QString& AFileName,
                                                              bool AShowInTree) {
    return DoOpenDocument(AKind, AFileName, QString(), true, AShowInTree);
}

InterfacePtr<IServerDocument> TClient::DoOpenDocument(const QString& AKind, const QString& AFileName,
                                                      const QString& ANewName, bool AReuseExisting,
                                                      bool AShowInTree) {
    if (AReuseExisting)
        if (InterfacePtr<IServerDocument> existing = GetDocumentByPath(AFileName)) return existing;
    const QString serverName = ServerNameForDocumentKind(AKind);
    if (serverName.isEmpty() || FDestroying) return nullptr;
    // A server already running is found once; another is started first.
    InterfacePtr<IServerModule> module = GetServerModuleByName(serverName);
    if (!module && StartServer(serverName)) module = GetServerModuleByName(serverName);
    InterfacePtr<IServerDocument> document =
        module ? module->CreateDocumentShowOrHide(AKind, AFileName, AShowInTree) : nullptr;
    if (!document) {
        // Not opened because the module for the kind cannot be loaded: that module is named.
        if (const QString missing = MissingModuleForDocumentKind(AKind); !missing.isEmpty())
            throw Exception(missing);
        return nullptr;
    }
    document->DoFileLoad(); // a document whose load failed is kept and announced all the same
    if (FLoadingDocuments) FLoadingDocuments->push_back(document);
    if (!ANewName.isEmpty() && ANewName != document->GetFileName()) {
        document->ReleaseFileOwnership();
        document->SetFileName(ANewName);
        FOpenDocuments.Invalidate();
    }
    BroadcastNotification(
        InterfacePtr<IDocumentNotification>(new TDocumentNotification(cDocumentLoading, document)));
    return document;
}

void TClient::ShowDocumentDontFocus(const InterfacePtr<IServerDocument>& ADocument) {
    if (!ADocument) return;
    // Told again for a document shown already: its window comes to the front and its view
    // becomes the current one.
    BroadcastNotification(
        InterfacePtr<IDocumentNotification>(new TDocumentNotification(cDocumentOpening, ADocument)));
    // Shown until it is hidden: the views dialog and the modules read it.
    ADocument->SetIsShown(-1);
}

void TClient::HideDocument(const InterfacePtr<IServerDocument>& ADocument) {
    if (!ADocument) return;
    ADocument->SetIsShown(0);
    BroadcastNotification(
        InterfacePtr<IDocumentNotification>(new TDocumentNotification(cDocumentHidden, ADocument)));
}

void TClient::CloseDocument(const InterfacePtr<IServerDocument>& ADocument) {
    if (!ADocument) return;
    const InterfacePtr<IServerModule> module = ADocument->GetServerModule();
    if (!module) return;
    const int32_t viewCount = ADocument->GetCount();
    for (int32_t i = 0; i < viewCount; ++i) {
        const InterfacePtr<IServerDocumentView> current = GetCurrentView();
        if (current && current == ADocument->GetView(i)) SetCurrentView(nullptr);
    }
    ADocument->SetBeingClosed(1);
    BroadcastNotification(
        InterfacePtr<IDocumentNotification>(new TDocumentNotification(cDocumentClosing, ADocument)));
    FOpenDocuments.Remove(FServerModules, ADocument, [&] { module->DestroyDocument(ADocument); });
    BroadcastNotification(
        InterfacePtr<IDocumentNotification>(new TDocumentNotification(cDocumentClosed, ADocument)));
}

// ---------------------------------------------------------------------------------------
// Services

InterfacePtr<INavigationSystem> TClient::GetNavigationSystem() {
    if (!FNavigationSystem) FNavigationSystem = CreateNavigationSystem();
    return FNavigationSystem;
}

InterfacePtr<IJKWVarnoxPortal> TClient::GetJKWVarnoxPortal() {
    if (!FPortal && !FDestroying) FPortal = CreateJKWVarnoxPortal();
    return FPortal;
}

InterfacePtr<ITimerManager> TClient::GetTimerManager() {
    if (!FTimerManager) FTimerManager = CreateTimerManager();
    return FTimerManager;
}

void TClient::HandleException(const QString& AMessage) {
    HostLog_Write(QStringLiteral("Error: ") + AMessage);
    TExceptionHandler().HandleException(AMessage);
}

void TClient::ApplicationIdle() {
    QCoreApplication::sendPostedEvents();
    HandleApplicationIdle();
}

// ---------------------------------------------------------------------------------------
// Processes

QString UnknownProcessMessage(const QString& AServerName, const QString& AProcessName) {
    return QStringLiteral("\"%1:%2\" did nothing: the module %1 has no process named %2.")
        .arg(AServerName, AProcessName);
}

void TClient::SplitProcessName(const QString& AText, QString& AServerName, QString& AProcessName) {
    const qsizetype colon = AText.indexOf(u':');
    if (colon < 0) {
        AServerName = QStringLiteral("All");
        AProcessName = AText;
        return;
    }
    AServerName = AText.left(colon);
    AProcessName = AText.mid(colon + 1);
}

void TClient::PostMessage(char* AProcess, char* AParameters, int32_t,
                          const InterfacePtr<IServerDocumentView>& AContext) {
    FPostedMessages.push_back(std::make_unique<TMessageHolder>(AProcess, AParameters, AContext));
}

void TClient::SendMessage(char* AProcess, char* AParameters, int32_t MaxParameterSize,
                          const InterfacePtr<IServerDocumentView>& AContext) {
    QString serverName, processName;
    SplitProcessName(QString::fromUtf8(AProcess ? AProcess : ""), serverName, processName);
    if (Failed(SendMessageStatus(AProcess, AParameters, MaxParameterSize, AContext)))
        HandleException(QStringLiteral("Exception Occurred In \r") + processName);
}

HRESULT TClient::SendMessageStatus(char* AProcess, char* AParameters, int32_t MaxParameterSize,
                                   const InterfacePtr<IServerDocumentView>& AContext) {
    QString serverName, processName;
    SplitProcessName(QString::fromUtf8(AProcess ? AProcess : ""), serverName, processName);
    if (serverName.isEmpty()) return S_OK;
    const bool isClient = serverName.compare(QStringLiteral("Client"), Qt::CaseInsensitive) == 0;
    if (!isClient && !StartServer(serverName)) {
        // An entry that sends its work to a module this installation lacks says so.
        const QString process = QStringLiteral("\"%1:%2\"").arg(serverName, processName);
        if (const QString missing = AbsentModuleMessage(serverName, process); !missing.isEmpty()) {
            HostLog_Write(missing);
            ShowError(missing);
        }
        return S_OK;
    }

    // A module's interfaces may fail anywhere on the way; the failure is the process's
    // status, never an exception out of the menu or window that sent it.
    try {
        InterfacePtr<IProcessControl> processControl;
        InterfacePtr<ICommandLauncher> launcher;
        if (const InterfacePtr<IServerModule> module = GetServerModuleByName(serverName)) {
            processControl = module->GetProcessControl();
            launcher = module->GetCommandLauncher();
        } else {
            processControl = GetProcessControl();
            launcher = GetCommandLauncher();
        }
        if (!launcher) return S_OK;
        // The module itself runs an unknown process as nothing; the user who chose the entry
        // hears that it did nothing, and why.
        if (InterfacePtr<IProcessTable> table; Supports(launcher, table) && !table->HasProcess(processName)) {
            const QString unknown = UnknownProcessMessage(serverName, processName);
            HostLog_Write(unknown);
            if (!FQuietUnknownProcess) ShowError(unknown);
            return S_OK;
        }

        const InterfacePtr<IInterface> context(AContext.Get());
        struct TPostProcess {
            InterfacePtr<IProcessControl>& control;
            const InterfacePtr<IInterface>& context;
            char* parameters;
            ~TPostProcess() {
                if (control) control->Raw_PostProcess(context.Get(), parameters);
            }
        } postProcess{processControl, context, AParameters};
        if (processControl) processControl->PreProcess(context, AParameters);
        return LaunchProcess(launcher, processName, AParameters, MaxParameterSize, AContext);
    } catch (...) {
        const QString message = ExceptionMessage(std::current_exception());
        HostLog_Write(QStringLiteral("Process %1 failed: %2").arg(processName, message));
        SetErrorInfo(message);
        return E_UNEXPECTED;
    }
}

HRESULT TClient::LaunchProcess(const InterfacePtr<ICommandLauncher>& ALauncher, const QString& AProcessName,
                               char* AParameters, int32_t MaxParameterSize,
                               const InterfacePtr<IServerDocumentView>& AContext) {
    InterfacePtr<IProcessCallLauncher> callLauncher;
    if (!Supports(ALauncher, callLauncher)) {
        QByteArray processBytes = AProcessName.toUtf8();
        return ALauncher->Raw_LaunchCommand(processBytes.data(), AParameters, MaxParameterSize,
                                            AContext.Get());
    }
    // The buffer is read once here; the module answers into the call, which checks every
    // answer against the buffer's size, and the answer is written back once.
    std::unique_ptr<TProcessCall> call;
    try {
        call = TProcessCall::FromBuffer(AProcessName, AParameters, MaxParameterSize);
    } catch (...) {
        HostLog_Write(QStringLiteral("Process %1 not run: %2")
                          .arg(AProcessName, ExceptionMessage(std::current_exception())));
        return E_UNEXPECTED;
    }
    const HRESULT status = callLauncher->Raw_LaunchProcessCall(call.get(), AContext.Get());
    // What the process answered before any failure stays with the caller.
    call->WriteBack(AParameters);
    return status;
}

void TClient::GetCommandState(char* AProcess, char* AParameters,
                              const InterfacePtr<IServerDocumentView>& AContext, LongBool& Enabled,
                              LongBool& Checked, LongBool& Visible, char* Caption, char* ImageFile) {
    Enabled = -1;
    Checked = 0;
    Visible = -1;
    if (ImageFile) ImageFile[0] = '\0';
    QString serverName, processName;
    SplitProcessName(QString::fromUtf8(AProcess ? AProcess : ""), serverName, processName);
    if (serverName.isEmpty()) return;
    InterfacePtr<ICommandLauncher> launcher;
    if (const InterfacePtr<IServerModule> module = GetServerModuleByName(serverName))
        launcher = module->GetCommandLauncher();
    else if (serverName.compare(QStringLiteral("Client"), Qt::CaseInsensitive) == 0)
        launcher = GetCommandLauncher();
    if (!launcher) return;
    QByteArray processBytes = processName.toUtf8();
    launcher->GetCommandState(processBytes.data(), AParameters, AContext, Enabled, Checked, Visible, Caption,
                              ImageFile);
}

void TClient::HandleApplicationIdle() {
    if (!FPostedMessages.empty()) {
        const std::unique_ptr<TMessageHolder> holder = std::move(FPostedMessages.front());
        FPostedMessages.erase(FPostedMessages.begin());
        SendMessage(holder->FProcess.data(), holder->FParameters.data(),
                    static_cast<int32_t>(holder->FParameters.size()) + 1, holder->FContext);
    }
    const size_t count = FServerModules.size();
    for (size_t i = 0; i < count && i < FServerModules.size(); ++i)
        if (const InterfacePtr<IServerModule> module = FServerModules[i]) {
            try {
                module->ApplicationIdle();
            } catch (...) {
                HostLog_Write(QStringLiteral("Server %1 failed in its idle work: %2")
                                  .arg(ModuleNameOf(module), ExceptionMessage(std::current_exception())));
                throw;
            }
        }
}

} // namespace rackmere
