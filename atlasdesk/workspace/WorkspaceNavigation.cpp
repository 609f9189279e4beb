// How the workspace follows a navigation: an object navigated to is shown in its documents,
// the panels and the editors' highlighting, and becomes a step of its project's history; a
// history step shows its object again without a new step; the Navigator refreshes on the
// navigation settings' changes.
#include "atlasdesk/adapters/BaseAdapter.h"
#include "atlasdesk/model/ModelObjects.h"
#include "atlasdesk/navigation/NavigationCalculator.h"
#include "atlasdesk/navigation/NavigationHighlighter.h"
#include "atlasdesk/navigation/NavigationHistory.h"
#include "atlasdesk/panels/ProjectPanels.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/workspace/Workspace.h"
#include "rtl/binding/Rt_Dialogs.h"
#include <QDebug>

namespace atlasdesk {

namespace {

// The project of an object's address: the open project of that path, else the project of
// its document; nil when neither is open.
TProject* ProjectOfAddress(TWorkspace& Workspace, const QString& Path, TAbstractObject* Object) {
    for (TProject* project : Workspace.ProjectList())
        if (project->GetFullPath().compare(Path, Qt::CaseInsensitive) == 0) return project;
    if (TSourceDocument* document = Workspace.FindDocumentByPath(Path)) return document->Project();
    // A compiled document of its own (the flattened design) is no document of the project
    // file: the object's document knows its project.
    if (Object && Object->OwnerDocument) return Object->OwnerDocument->Project();
    return nullptr;
}

} // namespace

void TWorkspace::HandleNavigationNotification(const InterfacePtr<IViewNotification>& Notification) {
    const int32_t code = Notification->GetCode();
    if (code == cRefreshNavigationPanels || code == cBeginRefreshNavigationPanels) {
        if (code == cRefreshNavigationPanels)
            panel_notifications::Refresh(*this, GetFocusedProject());
        else
            panel_notifications::BeginRefresh(*this, GetFocusedProject());
        return;
    }
    if (code != cObjectNavigated && code != cNavigationHistory) return;
    InterfacePtr<INavigationNotification> navigation;
    if (!Supports(Notification, navigation)) return;
    InterfacePtr<IDMObject> object;
    Supports(navigation->GetObject(), object);
    TAbstractObject* model = object ? ModelObjectFromInterface<TAbstractObject>(object.Get()) : nullptr;
    TProject* project = ProjectOfAddress(*this, navigation->GetDescription(), model);
    if (!project || !IsProjectOpen(project)) return;
    if (!IsValidForNavigation(object)) {
        if (!object) return;
        const InterfacePtr<IProject> projectInterface = ModelObjectInterface<IProject>(project);
        ShowInfo(object->DM_LongDescriptorString() +
                     QStringLiteral(" can not be navigated due to closure of ") +
                     object->DM_OwnerDocumentName() + QStringLiteral(".\r") +
                     (projectInterface ? projectInterface->DM_LongDescriptorString()
                                       : project->GetProjectFileName()) +
                     QStringLiteral(" should be recompiled before proceeding"),
                 QStringLiteral("Information"));
        return;
    }
    const uint8_t flags = navigation->GetFlags();
    // Recorded first, so that the Navigator's history buttons count this step.
    if (code == cObjectNavigated) project->NavigationHistory().AddStep(object, flags);
    try {
        if (const InterfacePtr<IProject> projectInterface = ModelObjectInterface<IProject>(project))
            ShowDocumentsOfObjects(projectInterface, {object}, cShowObjectNavigation);
    } catch (const std::exception& e) {
        // A document no editor of this program opens: the panels follow all the same.
        qWarning().noquote() << QStringLiteral("The documents of %1 could not be shown:")
                                    .arg(model ? model->GetLongDescriptor() : QString())
                             << e.what();
    }
    panel_notifications::ObjectNavigated(*this, project, model, flags);
    if (flags & cNavigateHighlight) project->NavigationHighlighter().HighlightObject(object);
}

} // namespace atlasdesk
