#include "atlasdesk/AtlasdeskModule.h"

#include <chrono>

#include <QCoreApplication>
#include <QTimer>

#include "atlasdesk/adapters/ReleaseManagerAdapter.h"
#include "atlasdesk/documents/HdlAnalyserBinding.h"
#include "atlasdesk/model/DocumentKinds.h"
#include "atlasdesk/netlist/SymbolGeneratorCommand.h"
#include "atlasdesk/panels/PanelViews.h"
#include "atlasdesk/projects/ProjectCSources.h"
#include "atlasdesk/projects/ProjectDocument.h"
#include "atlasdesk/workspace/Workspace.h"
#include "atlasdesk/workspace/WorkspaceCommands.h"
#include "atlasdesk/workspace/WorkspaceDocument.h"
#include "atlasdesk/workspace/WorkspacePreferences.h"

namespace atlasdesk {

namespace {

uint32_t TickCount() {
    return uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count());
}

} // namespace

TAtlasdeskServerModule::TAtlasdeskServerModule(const InterfacePtr<IClient>& AClient)
    : TInterfacedExtends(AClient, QStringLiteral("Atlasdesk")) {
    FLastIdle = TickCount();
    SetOpenDocumentText(OpenEditorText);
}

TAtlasdeskServerModule::~TAtlasdeskServerModule() {
    FPanelViews.reset();
    UnloadHdlAnalyser();
}

void TAtlasdeskServerModule::RegisterPanelViews() {
    TWorkspace* workspace = GetCurrentWorkspace();
    if (!FPanelViews && workspace) FPanelViews = std::make_unique<TWorkspacePanelViews>(*workspace, FClient);
}

InterfacePtr<IDQV_OutputJobDocument> TAtlasdeskServerModule::GetOutputJobDocumentByPath(const QString& aPath) {
    return FindOutputJobDocument(*this, aPath);
}

InterfacePtr<IReleaseManager> TAtlasdeskServerModule::GetReleaseManager() {
    return ReleaseManagerInterface();
}

void TAtlasdeskServerModule::RegisterCommands() {
    RegisterWorkspaceCommands(*CommandLauncher());
    RegisterSymbolGeneratorCommand(*CommandLauncher());
}

InterfacePtr<IServerDocument>
TAtlasdeskServerModule::DoCreateDocumentShowOrHide(const QString& Kind, const QString& FileName, bool Show) {
    const InterfacePtr<IServerModule> self(static_cast<IServerModuleImpl*>(this));
    if (Kind.compare(QStringLiteral("ProjectGroup"), Qt::CaseInsensitive) == 0) {
        TWorkspaceDocument* existing = CurrentWorkspaceDocument();
        if (!existing) return TServerDocument::Make<TWorkspaceDocument>(self, FileName, Kind);
        if (existing->GetFileName().compare(FileName, Qt::CaseInsensitive) == 0) {
            // Already one of the module's documents: the host gets it without a second entry.
            return nullptr;
        }
        // There is never a second workspace: the file is read into the one there is.
        existing->Workspace()->LoadFromFile(FileName);
        return nullptr;
    }
    const int32_t kind = DocumentKindToObjectId(Kind);
    if (!IsProjectObjectId(kind)) return TServerModule::DoCreateDocumentShowOrHide(Kind, FileName, Show);
    return TServerDocument::Make<TProjectDocument>(self, FileName, Kind, kind, !Show);
}

void TAtlasdeskServerModule::ReceiveNotification(const InterfacePtr<INotification>& ANotification) {
    TServerModule::ReceiveNotification(ANotification);
    if (TWorkspace* workspace = GetCurrentWorkspace()) workspace->HandleNotification(ANotification);
}

void TAtlasdeskServerModule::ApplicationIdle() {
    TServerModule::ApplicationIdle();
    IdleAt(TickCount());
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
