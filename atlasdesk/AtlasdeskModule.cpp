#include "atlasdesk/AtlasdeskModule.h"

#include <algorithm>
#include <chrono>

#include <QCoreApplication>
#include <QDebug>
#include <QTimer>

#include "atlasdesk/adapters/ReleaseManagerAdapter.h"
#include "atlasdesk/bom/Form_ComponentList.h"
#include "atlasdesk/comparator/Form_UnmatchedObjects.h"
#include "atlasdesk/dblinks/DatabaseLibDocument.h"
#include "atlasdesk/dblinks/DatabaseLinkProcesses.h"
#include "atlasdesk/dblinks/SVNDatabaseLibDocument.h"
#include "atlasdesk/dialogs/ProjectToolsService.h"
#include "atlasdesk/documents/DocumentAutoSave.h"
#include "atlasdesk/documents/DocumentRoutines.h"
#include "atlasdesk/documents/HdlAnalyserBinding.h"
#include "atlasdesk/eco/Form_ECO.h"
#include "atlasdesk/embedded/EmbeddedOptionsForm.h"
#include "atlasdesk/fpga/FpgaPcbService.h"
#include "atlasdesk/history/Form_LocalHistory.h"
#include "atlasdesk/messages/Form_MessageList.h"
#include "atlasdesk/model/DocumentKinds.h"
#include "atlasdesk/netlist/SymbolGeneratorCommand.h"
#include "atlasdesk/outputs/JobManagerDocument.h"
#include "atlasdesk/outputs/PublishWebProcess.h"
#include "atlasdesk/outputs/UploadSeam.h"
#include "atlasdesk/panels/Form_Views.h"
#include "atlasdesk/panels/NewDocumentForm.h"
#include "atlasdesk/panels/PanelViews.h"
#include "atlasdesk/panels/WorkspaceForm.h"
#include "atlasdesk/preferences/SysPrefsPages.h"
#include "atlasdesk/processes/WorkspaceProcesses.h"
#include "atlasdesk/projects/ProjectCSources.h"
#include "atlasdesk/projects/ProjectDocument.h"
#include "atlasdesk/releases/ReleaseService.h"
#include "atlasdesk/scenes/Form_WizardMain.h"
#include "atlasdesk/scenes/ModuleStartup.h"
#include "atlasdesk/scenes/SceneProvider.h"
#include "atlasdesk/search/FindReplInFilesImpl.h"
#include "atlasdesk/services/MessagesService.h"
#include "atlasdesk/workspace/SessionRecovery.h"
#include "atlasdesk/workspace/Workspace.h"
#include "atlasdesk/workspace/WorkspaceCommands.h"
#include "atlasdesk/workspace/WorkspaceDocument.h"
#include "atlasdesk/workspace/WorkspacePreferences.h"
#include "platform/TextCase.h"
#include "rtl/files/Rt_Files.h"
#include "rtl/pcb/RT_PCB.h"

namespace atlasdesk {

namespace {

uint32_t SteadyTickCount() {
    return uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count());
}

bool Is(const QString& Kind, const char* Name) {
    // Every document the host creates is checked against a dozen names.
    return IsName(Kind, QLatin1String(Name));
}

bool HasExtension(const QString& FileName, const char* Extension) {
    return FileName.endsWith(QLatin1String(Extension), Qt::CaseInsensitive);
}

} // namespace

const std::array<TAtlasdeskProcess, cAtlasdeskProcessCount>& AtlasdeskProcessTable() {
    static const std::array<TAtlasdeskProcess, cAtlasdeskProcessCount> table{{
        {"ClipboardAction", Process_ClipboardAction, StateProcOf(State_ClipboardAction)},
        {"DragDrop", Process_DragDrop, StateProcOf(State_DragDrop)},
        {"CloseObject", Process_CloseObject, State_CloseObject},
        {"ChangeObject", Process_ChangeObject, StateProcOf(State_ChangeObject)},
        {"Compare", Process_Compare, StateProcOf(State_Compare)},
        {"Compile", Process_Compile, StateProcOf(State_Compile)},
        {"CurrentProjectVariant", Process_CurrentProjectVariant, StateProcOf(State_CurrentProjectVariant)},
        {"Configure", Process_Configure, StateProcOf(State_Configure)},
        {"DeleteObject", Process_DeleteObject, StateProcOf(State_DeleteObject)},
        {"Difference", Process_Difference, StateProcOf(State_Unchanged)},
        {"DocumentOptions", Process_DocumentOptions, StateProcOf(State_DocumentOptions)},
        {"GenerateReport", Process_GenerateReport, StateProcOf(State_GenerateReport)},
        {"GenerateSymbol", Process_GenerateSymbol, State_GenerateSymbol},
        {"InsertObject", Process_InsertObject, StateProcOf(State_InsertObject)},
        {"OpenObject", Process_OpenObject, StateProcOf(State_OpenObject)},
        {"Print", Process_Print, StateProcOf(State_Print)},
        {"SaveObject", Process_SaveObject, State_SaveObject},
        {"SetupPreferences", Process_SetupPreferences, StateProcOf(State_SetupPreferences)},
        {"Synchronize", Process_Synchronize, {}},
        {"View", Process_View, StateProcOf(State_View)},
        {"VersionControl", Process_VersionControl, StateProcOf(State_VersionControl)},
        {"RunTests", Process_RunTests, {}},
        {"HideObject", Process_HideObject, StateProcOf(State_HideObject)},
        {"ShowHiddenDocument", Process_ShowHiddenDocument, StateProcOf(State_ShowHiddenDocument)},
        {"ExploreTo", Process_ExploreTo, StateProcOf(State_ExploreTo)},
        {"ProjectSpecificProcess", Process_ProjectSpecificProcess, StateProcOf(State_ProjectSpecificProcess)},
        {"EmbeddedOptions", Process_EmbeddedTool, StateProcOf(State_EmbeddedOptions)},
        {"EmbeddedSelectToolchain", Process_EmbeddedTool, StateProcOf(State_EmbeddedSelectToolchain)},
        {"EmbeddedScanDependencies", Process_EmbeddedTool, StateProcOf(State_EmbeddedSelectToolchain)},
        {"FindReplaceInFiles", Process_FindReplaceInFiles, {}},
        {"ViewSearchResult", Process_ViewSearchResult, {}},
        {"SetCurrentProject", Process_SetCurrentProject, StateProcOf(State_SetCurrentProject)},
        {"FPGAPins", Process_FPGAPins, StateProcOf(State_FPGAPins)},
        {"FPGAWorkspace", Process_FPGAWorkspace, StateProcOf(State_Unchanged)},
        {"ShowLearningGuides", Process_ShowLearningGuides, {}},
        {"RunWizard", Process_RunWizard, StateProcOf(State_RunWizard)},
        {"SetSubProject", Process_SetSubProject, StateProcOf(State_SetSubProject)},
        {"Import_Oldbase_DDB", Process_Import_Oldbase_DDB, StateProcOf(State_Unchanged)},
        {"Import_OrcadCIS", Process_Import_OrcadCIS, StateProcOf(State_Unchanged)},
        {"ExportToPDF", Process_ExportToPDF, StateProcOf(State_ExportToPDF)},
        {"ExportProjectToSimetrix", Process_ExportProjectToSimetrix,
         StateProcOf(State_ExportProjectToSimetrix)},
        {"ExportFileToSimetrix", Process_ExportFileToSimetrix, StateProcOf(State_ExportFileToSimetrix)},
        {"Archive", Process_Archive, StateProcOf(State_Archive)},
        {"SplitLibrary", Process_SplitLibrary, StateProcOf(State_Shown)},
        {"LibraryToSVN", Process_LibraryToSVN, StateProcOf(State_LibraryToSVN)},
        {"IntLibMaker", Process_IntLibMaker, StateProcOf(State_IntLibMaker)},
        {"ImportThirdPartyIP", Process_ImportThirdPartyIP, StateProcOf(State_ImportThirdPartyIP)},
        {"RegenerateProjectHarnessDefinitions", Process_RegenerateProjectHarnessDefinitions,
         StateProcOf(State_RegenerateProjectHarnessDefinitions)},
        {"DeviceSheetUsage", Process_DeviceSheetUsage, StateProcOf(State_DeviceSheetUsage)},
        {"ShowHarnessDefinitionResolver", Process_ShowHarnessDefinitionResolver,
         StateProcOf(State_ShowHarnessDefinitionResolver)},
        {"ConfirmReloadDocuments", Process_ConfirmReloadDocuments, {}},
        // Ours, after the 51: a web publish of the focused project until output jobs publish.
        {"PublishToWeb", Process_PublishToWeb, StateProcOf(State_PublishToWeb)},
        // The host's call when the session ends without the user's word.
        {"SaveRecovery", Process_SaveRecovery, {}},
        // A document's kept versions, from the document menus of the Projects panel.
        {"LocalHistory", Process_LocalHistory, StateProcOf(State_LocalHistory)},
    }};
    return table;
}

void RegisterAtlasdeskProcesses(TCommandLauncher& Launcher) {
    for (const TAtlasdeskProcess& process : AtlasdeskProcessTable())
        if (process.Run)
            Launcher.RegisterCommand(QString::fromLatin1(process.Name), process.Run, process.State);
}

TAtlasdeskServerModule::TAtlasdeskServerModule(const InterfacePtr<IClient>& AClient)
    : TInterfacedExtends(AClient, QStringLiteral("Atlasdesk"))
    , TickClock(SteadyTickCount) {
    FLastIdle = TickClock();
    // The units' start-up table runs once the module is complete, its tear-downs as it goes.
    InstallModuleStartup();
    SetOpenDocumentText(OpenEditorText);
    // The PCB editor is seldom loaded before the workspace; while it is absent its
    // functions bind afresh at each call, so they work once the editor loads.
    BindPcbEditorApi();
    StartAutoSaveFromPreferences();
    // The processes reach the Messages panel and the search in files through the service.
    SetMessagesService(&WorkspaceMessagesService());
    // Change managers show their orders in the Engineering Change Order dialog.
    InstallChangeManagementDialog();
    // List pairs ask their manual pass through the comparator's dialogs.
    InstallComparatorDialogs();
    // The "Archive" process packages through the release actions.
    InstallReleaseService();
    // Document processes on database link documents reach the documents' commands.
    InstallImportService();
    // "FPGAPins" runs the signal manager and the pin swap setup.
    InstallFpgaPcbService();
    // "RunWizard" runs the project wizards.
    InstallProjectToolsService();
    // The output module "BOM" generates through the Report Manager.
    InstallBomOutputGenerator();
    // Published web sites are uploaded to their destinations.
    InstallWebUpload();
}

TAtlasdeskServerModule::~TAtlasdeskServerModule() {
    WorkspaceModuleEnding(static_cast<IServerModule*>(static_cast<IServerModuleImpl*>(this)));
    RemoveComparatorDialogs();
    RemoveReleaseService();
    RemoveImportService();
    RemoveFpgaPcbService();
    RemoveProjectToolsService();
    RemoveBomOutputGenerator();
    RemoveWebUpload();
    StopAutoSave();
    if (MessagesService() == &WorkspaceMessagesService()) SetMessagesService(nullptr);
    FPanelViews.reset();
    UnloadHdlAnalyser();
}

void TAtlasdeskServerModule::KeepLastWorkspace() {
    TWorkspace* workspace = GetCurrentWorkspace();
    // The program ends, before its documents close (Exit ends the message loop, and a close
    // for quitting announces the end first): the next start reopens the workspace with its
    // focused project, and it heads the recent workspaces.
    if (!workspace || workspace->LastWorkspaceDecided) return;
    try {
        workspace->SaveLastWorkspace();
        if (IsFullPathToExistingFile(workspace->GetFullPath()))
            AddRecentDocument(eRecentWorkspaces, workspace->GetFullPath());
        WorkspacePreferences().Save();
        FlushRecentDocuments();
    } catch (const std::exception& e) {
        qWarning().noquote() << QStringLiteral("The last workspace was not kept for the next start: %1")
                                    .arg(QString::fromUtf8(e.what()));
    }
}

void TAtlasdeskServerModule::RegisterPanelViews() {
    TWorkspace* workspace = GetCurrentWorkspace();
    if (!FPanelViews && workspace) FPanelViews = std::make_unique<TWorkspacePanelViews>(*workspace, FClient);
    // The Files panel's items run "OpenObject" here, without a context view.
    if (workspace) FilesPanel(*workspace)->RunOpenObject = OpenObjectWithParameters;
}

InterfacePtr<IDQV_OutputJobDocument>
TAtlasdeskServerModule::GetOutputJobDocumentByPath(const QString& aPath) {
    return FindOutputJobDocument(*this, aPath);
}

InterfacePtr<IReleaseManager> TAtlasdeskServerModule::GetReleaseManager() {
    return ReleaseManagerInterface();
}

InterfacePtr<IDocumentOptionsView> TAtlasdeskServerModule::CreateDocumentOptionsForm(const QString& Name) {
    // The host's holder keeps the form.
    return InterfacePtr<IDocumentOptionsView>(
        new TDocumentOptionsView(new TEmbeddedOptionsForm(nullptr, Name)));
}

void TAtlasdeskServerModule::RegisterCommands() {
    RegisterAtlasdeskProcesses(*CommandLauncher());
}

void TAtlasdeskServerModule::RegisterOptionsPages() {
    RegisterSysPrefsPages(*this);
}

InterfacePtr<IServerDocument>
TAtlasdeskServerModule::DoCreateDocumentShowOrHide(const QString& Kind, const QString& FileName, bool Show) {
    InterfacePtr<IServerDocument> document = MakeDocument(Kind, FileName, Show);
    InterfacePtr<IDatabaseLinkCommands> links;
    InterfacePtr<IOutputJobProcessHandler> job;
    if (document && (Supports(InterfacePtr<IInterface>(document.Get()), links) ||
                     Supports(InterfacePtr<IInterface>(document.Get()), job)))
        FListeningDocuments.push_back(document);
    return document;
}

InterfacePtr<IServerDocument> TAtlasdeskServerModule::MakeDocument(const QString& Kind,
                                                                   const QString& FileName, bool Show) {
    const InterfacePtr<IServerModule> self(static_cast<IServerModuleImpl*>(this));
    if (Is(Kind, "INTLIBRARY") && HasExtension(FileName, ".IntLib")) {
        OpenDocumentByPath(FileName, Show);
        return nullptr;
    }
    if (Is(Kind, "ProjectGroup")) {
        TWorkspaceDocument* existing = CurrentWorkspaceDocument();
        if (!existing) return TServerDocument::Make<TWorkspaceDocument>(self, FileName, Kind);
        if (existing->GetFileName().compare(FileName, Qt::CaseInsensitive) == 0) {
            // Already one of the module's documents: the host gets it without a second entry.
            return nullptr;
        }
        // There is never a second workspace: a design database is imported, any other
        // file is read into the one there is.
        if (HasExtension(FileName, ".DDB"))
            OpenDocumentByPath(FileName, Show);
        else
            existing->Workspace()->LoadFromFile(FileName);
        return nullptr;
    }
    if (Is(Kind, "PCBPROJECT")) {
        const QString fileKind = GetDocumentKindOfFile(FileName);
        if (Is(fileKind, "ORCAD7_DSN") || Is(fileKind, "ORCAD7_OLB")) {
            OpenDocumentByPath(FileName, Show);
            return nullptr;
        }
    }
    // A navigation document shows scenes and pages inside the host.
    if (Is(Kind, "PICKATASK")) return TServerDocument::Make<TWizardDocument>(self, FileName, Kind);
    // Database links and libraries: each document holds its own connection.
    if (Is(Kind, "DATABASELINK")) return TServerDocument::Make<TDatabaseLinkDocument>(self, FileName, Kind);
    if (Is(Kind, "DATABASELIB")) return TServerDocument::Make<TDatabaseLibDocument>(self, FileName, Kind);
    if (Is(Kind, "SVNDATABASELIB"))
        return TServerDocument::Make<TSVNDatabaseLibDocument>(self, FileName, Kind);
    if (Is(Kind, cOutputJobKind)) return TServerDocument::Make<TJobManagerDocument>(self, FileName, Kind);
    // Kinds whose documents this module does not make (yet): the free documents (the
    // workspace's own project).
    for (const char* none : {"FREEDOCSPROJECT", "INTLIBRARY"})
        if (Is(Kind, none)) return nullptr;
    const int32_t kind = DocumentKindToObjectId(Kind);
    if (!IsProjectObjectId(kind)) return TServerModule::DoCreateDocumentShowOrHide(Kind, FileName, Show);
    InterfacePtr<IServerDocument> document =
        TServerDocument::Make<TProjectDocument>(self, FileName, Kind, kind, !Show);
    ShowProjectsPanel();
    return document;
}

void TAtlasdeskServerModule::FlushOptions() {
    TServerModule::FlushOptions();
    WorkspacePreferences().Save();
    FlushRecentDocuments();
}

void TAtlasdeskServerModule::ReloadOptions() {
    TServerModule::ReloadOptions();
    WorkspacePreferences().Load();
}

void TAtlasdeskServerModule::ReceiveNotification(const InterfacePtr<INotification>& ANotification) {
    TServerModule::ReceiveNotification(ANotification);
    InterfacePtr<IViewNotification> view;
    if (Supports(ANotification, view) && view->GetCode() == cApplicationShutdownStarted) KeepLastWorkspace();
    // What the last session could not save is offered once this start is through.
    if (view && view->GetCode() == cApplicationStartupComplete)
        QTimer::singleShot(0, qApp, [] { OfferSessionRecovery(); });
    if (TWorkspace* workspace = GetCurrentWorkspace()) workspace->HandleNotification(ANotification);
    // Every database link document and output job hears every notification, the last made
    // first; one that goes while another hears it hears no more.
    const std::vector<InterfacePtr<IServerDocument>> listening = FListeningDocuments;
    for (auto it = listening.rbegin(); it != listening.rend(); ++it) {
        IServerDocument* document = it->Get();
        const auto stays = [&] {
            return std::any_of(
                FListeningDocuments.begin(), FListeningDocuments.end(),
                [document](const InterfacePtr<IServerDocument>& d) { return d.Get() == document; });
        };
        if (!stays()) continue;
        InterfacePtr<IDatabaseLinkCommands> links;
        if (Supports(InterfacePtr<IInterface>(it->Get()), links)) links->ReceiveNotification(ANotification);
        InterfacePtr<IOutputJobProcessHandler> job;
        if (stays() && Supports(InterfacePtr<IInterface>(it->Get()), job))
            job->ReceiveNotification(ANotification);
    }
}

void TAtlasdeskServerModule::DestroyDocument(const InterfacePtr<IServerDocument>& ADocument) {
    const auto listening =
        std::find_if(FListeningDocuments.begin(), FListeningDocuments.end(),
                     [&](const InterfacePtr<IServerDocument>& d) { return d.Get() == ADocument.Get(); });
    if (listening != FListeningDocuments.end()) FListeningDocuments.erase(listening);
    TServerModule::DestroyDocument(ADocument);
}

void TAtlasdeskServerModule::ApplicationIdle() {
    TServerModule::ApplicationIdle();
    IdleAt(TickClock ? TickClock() : SteadyTickCount());
}

void TAtlasdeskServerModule::IdleAt(uint32_t Now) {
    TWorkspace* workspace = GetCurrentWorkspace();
    if (!workspace) return;
    if (Now < FLastIdle || Now - FLastIdle > 1000) {
        FLastIdle = Now;
        workspace->Idle();
    }
}

} // namespace atlasdesk

RACKMERE_EXPORT HRESULT ServerFactory(IClient* AClient, IServerModule** AServerModule) noexcept {
    const HRESULT result = ServerFactoryInvoke<atlasdesk::TAtlasdeskServerModule>(AClient, AServerModule);
    if (Failed(result) || !*AServerModule) return result;
    try {
        // The one workspace document, then the last workspace when the user keeps it.
        (*AServerModule)
            ->CreateDocument(QStringLiteral("ProjectGroup"),
                             QString::fromLatin1(atlasdesk::TWorkspaceDocument::cDefaultName));
        if (auto* module = dynamic_cast<atlasdesk::TAtlasdeskServerModule*>(*AServerModule))
            module->RegisterPanelViews();
        // Once the host has the module: reopening opens projects through the host, and a
        // workspace the host was asked to open meanwhile stays.
        QTimer::singleShot(0, qApp, [] {
            try {
                atlasdesk::TWorkspace* workspace = atlasdesk::GetCurrentWorkspace();
                if (workspace && workspace->ProjectList().size() <= 1 &&
                    workspace->GetFullPath() == QLatin1String(atlasdesk::TWorkspaceDocument::cDefaultName) &&
                    atlasdesk::WorkspacePreferences().ReopenWorkspace())
                    workspace->ReopenLastWorkspace();
            } catch (...) {
                // A last workspace that cannot be read leaves the empty one.
            }
        });
    } catch (...) {
        (*AServerModule)->_Release();
        *AServerModule = nullptr;
        return E_UNEXPECTED;
    }
    return result;
}

RACKMERE_EXPORT HRESULT GetWorkspace(IWorkspace** AWorkspace) noexcept {
    return SafecallInvoke(
        E_UNEXPECTED,
        [&] {
            atlasdesk::TWorkspace* workspace = atlasdesk::GetCurrentWorkspace();
            *AWorkspace = workspace ? workspace->WorkspaceInterface().Detach() : nullptr;
        },
        AWorkspace);
}

RACKMERE_EXPORT HRESULT SceneManager(ISceneManager** Result) noexcept {
    return SafecallInvoke(
        E_UNEXPECTED, [&] { *Result = atlasdesk::SceneNavigationProvider().Detach(); }, Result);
}
