// How the workspace follows the client's notifications: documents that open, activate,
// close, are renamed or compiled.
#include <exception>

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/DocumentKinds.h"
#include "atlasdesk/panels/NewDocumentForm.h"
#include "atlasdesk/panels/ProjectPanels.h"
#include "atlasdesk/panels/WorkspaceForm.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/ProjectServices.h"
#include "atlasdesk/workspace/DocumentFileWatcher.h"
#include "atlasdesk/workspace/Workspace.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Process.h"

namespace atlasdesk {

namespace {

// Marks the workspace busy with a notification until the scope ends, also by an exception.
class THandlingGuard {
public:
    explicit THandlingGuard(bool& Flag)
        : FFlag(Flag) {
        FFlag = true;
    }
    ~THandlingGuard() { FFlag = false; }
    THandlingGuard(const THandlingGuard&) = delete;
    THandlingGuard& operator=(const THandlingGuard&) = delete;

private:
    bool& FFlag;
};

bool InRecoverySave() {
    InterfacePtr<IClient> client = Client();
    return client && client->InRecoverySave();
}

} // namespace

void TWorkspace::HandleNotification(const InterfacePtr<INotification>& Notification) {
    if (!Notification) return;
    // A handler that broadcasts (the focused project, an opened document) brings the
    // client back here: that notification waits for the current one, so its effect is not
    // lost and nothing is handled twice at once.
    if (FHandlingNotification) {
        FPendingNotifications.push_back(Notification);
        return;
    }
    THandlingGuard guard(FHandlingNotification);
    std::exception_ptr failure;
    FPendingNotifications.push_back(Notification);
    while (!FPendingNotifications.empty()) {
        const InterfacePtr<INotification> next = FPendingNotifications.front();
        FPendingNotifications.pop_front();
        try {
            HandleOne(next);
        } catch (...) {
            // The others still run; the first failure reaches the caller.
            if (!failure) failure = std::current_exception();
        }
    }
    if (failure) std::rethrow_exception(failure);
}

void TWorkspace::HandleOne(const InterfacePtr<INotification>& Notification) {
    // The portal's own news comes first, whatever else the notification offers.
    InterfacePtr<IVarnoxPortalNotification> portal;
    if (Supports(Notification, portal)) {
        HandlePortalNotification(portal);
        return;
    }
    InterfacePtr<IDocumentNotification> document;
    if (Supports(Notification, document)) {
        HandleDocumentNotification(document);
        return;
    }
    InterfacePtr<IViewNotification> view;
    if (Supports(Notification, view)) {
        // Start-up complete activates the Projects panel once it exists.
        if (view->GetCode() == cApplicationStartupComplete) RefreshPanels();
        if (view->GetCode() == cApplicationShutdownStarted) FShuttingDown = true;
        HandleNavigationNotification(view);
    }
}

void TWorkspace::HandlePortalNotification(const InterfacePtr<IVarnoxPortalNotification>& Notification) {
    // Signing in or out, a failed sign-in, a password reset and a changed connect mode leave
    // the workspace as it is: only the design item cache having loaded concerns it, as the
    // device sheets that could not be looked for before can be found now.
    if (Notification->GetCode() != cCacheLoaded ||
        Notification->GetApplicationName().compare(QStringLiteral("ZUD"), Qt::CaseInsensitive) != 0)
        return;
    THourGlass busy;
    // A project the resolving closes (or opens) must not be visited from a stale list.
    const std::vector<TProject*> projects = FProjects;
    for (TProject* project : projects) {
        if (!IsProjectOpen(project)) continue;
        TProjectServices services(*project);
        if (!services.DeviceSheetsPending()) continue;
        // The resolving sets the flag again when items still cannot be looked for; found, the
        // project waits no more.
        services.SetDeviceSheetsPending(false);
        services.ResolveDeviceSheets();
    }
}

void TWorkspace::HandleDocumentNotification(const InterfacePtr<IDocumentNotification>& Notification) {
    const InterfacePtr<IServerDocument> document = Notification->GetServerDocument();
    if (!document) return;
    const QString path = document->GetFileName();
    WatchDocumentFileOf(Notification->GetCode(), document);
    switch (Notification->GetCode()) {
    case cDocumentLoading:
        if (!IsProjectPath(path)) SelectInProjectsPanel(path);
        break;
    case cDocumentOpening:
        DocumentOpening(path);
        break;
    case cDocumentClosing:
        DocumentClosing(path);
        break;
    case cDocumentActivating:
        DocumentActivating(path);
        break;
    case cDocumentNameChanging:
        DocumentNameChanging(Notification->GetOldFileName(), path);
        break;
    case cDocumentCompiled:
        DocumentCompiled(path);
        break;
    case cDocumentCompiling:
        DocumentCompiling(path);
        break;
    case cDocumentSaved:
        if (!InRecoverySave()) SelectInProjectsPanel(path);
        break;
    case cDocumentModifiedChanged:
    case cDocumentHidden:
    case cDocumentOwnershipChanged:
        SelectInProjectsPanel(path);
        break;
    default:
        break;
    }
}

TProject* TWorkspace::ProjectOfPath(const QString& Path) const {
    TProject* project = FindProjectByPath(Path);
    if (!project)
        if (TSourceDocument* document = FindDocumentByPath(Path)) project = document->Project();
    return IsProjectOpen(project) ? project : nullptr;
}

void TWorkspace::DocumentOpening(const QString& Path) {
    if (IsProjectPath(Path)) {
        // A project comes to the front of the recent projects; a workspace load renews the
        // list once, after its last project.
        if (FOpenedProjectPaths) {
            FOpenedProjectPaths->append(Path);
        } else {
            RecordDocumentOpened(*this, Path);
            RecordDocumentClosed(*this, Path);
        }
        RefreshPanels();
        return;
    }
    // The devices view and the home and task pages are views: neither recent documents nor
    // free documents a user would save.
    if (IsControlPanelDocument(Path)) return;
    RecordDocumentOpened(*this, Path);
    if (TSourceDocument* document = FindDocumentByPath(Path)) {
        if (!IsFreeControlPanel(document) && document->Project()) SetFocusedProjectTo(document->Project());
        return;
    }
    FFreeDocuments->AddSourceDocument(Path);
    FFreeDocuments->RefreshInProjectsPanel();
}

void TWorkspace::DocumentClosing(const QString& Path) {
    if (IsProjectPath(Path)) {
        if (!FShuttingDown) RecordDocumentClosed(*this, Path);
        if (TProject* project = FindProjectByPath(Path)) RemoveProject(project);
        RefreshPanels();
        return;
    }
    if (IsProjectGroupFile(Path)) return;
    RecordDocumentClosed(*this, Path);
    if (TSourceDocument* document = FFreeDocuments->FindDocumentByPath(Path)) {
        if (ContextDocument == document) ContextDocument = nullptr;
        // Told before the document and its objects go.
        panel_notifications::DocumentClosing(*this, FFreeDocuments.get(), Path);
        FFreeDocuments->RemoveDocumentWithHarness(document);
        FFreeDocuments->ReleaseOwnership(document).reset();
        FFreeDocuments->RefreshInProjectsPanel();
    } else {
        for (TProject* project : FProjects)
            if (TSourceDocument* owned = project->FindDocumentByPath(Path)) {
                if (ContextDocument == owned) ContextDocument = nullptr;
                panel_notifications::DocumentClosing(*this, project, Path);
            }
    }
    RefreshPanels();
}

void TWorkspace::DocumentActivating(const QString& Path) {
    SelectInProjectsPanel(Path);
    RecordDocumentOpened(*this, Path);
    TSourceDocument* document = FindDocumentByPath(Path);
    if (!document || IsFreeControlPanel(document) || !document->Project()) return;
    TProject* project = document->Project();
    if (!IsProjectOpen(project)) return;
    panel_notifications::DocumentActivating(*this, project, Path);
    SetFocusedProjectTo(project);
    if (IsProjectHidden(project)) ShowHiddenProject(project);
}

void TWorkspace::DocumentNameChanging(const QString& OldPath, const QString& NewPath) {
    if (FUpdateHoldCount > 0) return;
    if (InRecoverySave()) return;
    if (IsProjectPath(OldPath) || IsProjectPath(NewPath) || IsProjectGroupFile(OldPath) ||
        IsProjectGroupFile(NewPath)) {
        MarkModified();
        RefreshPanels();
        return;
    }
    for (TProject* project : FProjects)
        if (project->FindDocumentByPath(OldPath)) project->RenameDocument(OldPath, NewPath);
}

void TWorkspace::DocumentCompiled(const QString& Path) {
    TProject* compiled = ProjectOfPath(Path);
    if (!compiled) return;
    panel_notifications::ProjectCompiled(*this, compiled);
    if (auto* projects = dynamic_cast<TWorkspaceForm*>(Panel(1)))
        projects->ProjectCompiled();
    else
        RefreshPanels();
}

} // namespace atlasdesk
