// How the workspace follows the navigation notifications (codes 150 to 190): an object
// navigated brings up its documents, goes to the panels, is highlighted in the editors and
// recorded as a step of its project's history; a group likewise; a history step shows its
// object again without a new step; a cross-probe goes to the project's cross-prober. A
// project that starts compiling forgets its history and highlighted nets, as the compile
// frees the objects they name.
#include "atlasdesk/adapters/BaseAdapter.h"
#include "atlasdesk/documents/DocumentRoutines.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/navigation/NavigationCrossProber.h"
#include "atlasdesk/navigation/NavigationHighlighter.h"
#include "atlasdesk/navigation/NavigationHistory.h"
#include "atlasdesk/panels/ProjectPanels.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/workspace/Workspace.h"
#include "rtl/binding/Rt_Dialogs.h"

#include <QDebug>

namespace atlasdesk {

namespace {

// A text of an object that may be gone: empty then.
QString TextOf(const InterfacePtr<IDMObject>& Object, HRESULT (IDMObject::*Read)(QString*) noexcept) {
    QString text;
    return Object && Succeeded((Object.Get()->*Read)(&text)) ? text : QString();
}

TNavigationObjects GroupMembers(const InterfacePtr<IViewNotification>& Notification) {
    TNavigationObjects members;
    InterfacePtr<INavigationGroup> group;
    if (!Supports(Notification, group)) return members;
    for (int32_t i = 0, n = group->GetObjectCount(); i < n; ++i)
        members.push_back(QueryInterfacePtr<IDMObject>(group->GetObjects(i).Get()));
    return members;
}

// A document no editor of this program opens: the panels and the history follow all the same,
// and the user is told why nothing more shows.
void ShowDocumentsOfObject(TProject& Project, const InterfacePtr<IDMObject>& Object) {
    try {
        ShowDocumentsOfObjects(ModelObjectInterface<IProject>(&Project), {Object}, cShowObjectNavigation);
    } catch (const std::exception& e) {
        const QString text =
            QStringLiteral("The documents of %1 could not be shown: %2")
                .arg(TextOf(Object, &IDMObject::Raw_DM_LongDescriptorString), QString::fromUtf8(e.what()));
        qWarning().noquote() << text;
        ShowWarning(text);
    }
}

} // namespace

void TWorkspace::DocumentCompiling(const QString& Path) {
    TProject* project = ProjectOfPath(Path);
    if (!project) return;
    project->NavigationHistory().Clear();
    project->NavigationHighlighter().ClearHighlightedNets();
    panel_notifications::ProjectCompiling(*this, project);
}

void TWorkspace::UpdateNavigationPanels(TProject& Project, const InterfacePtr<IDMObject>& Object,
                                        uint8_t Flags) {
    panel_notifications::ObjectNavigated(*this, &Project,
                                         ModelObjectFromInterface<TAbstractObject>(Object.Get()), Flags);
    if (Flags & cNavigateHighlight) Project.NavigationHighlighter().HighlightObject(Object);
}

bool TWorkspace::NavigateObject(TProject& Project, const InterfacePtr<IDMObject>& Object, uint8_t Flags,
                                bool Record) {
    if (!IsValidForNavigation(Object)) {
        ShowInfo(TextOf(Object, &IDMObject::Raw_DM_LongDescriptorString) +
                 QStringLiteral(" can not be navigated due to closure of ") +
                 TextOf(Object, &IDMObject::Raw_DM_OwnerDocumentName) + QStringLiteral(".\r") +
                 Project.GetLongDescriptor() + QStringLiteral(" should be recompiled before proceeding"));
        return false;
    }
    // Recorded first, so that the Navigator's history buttons count this step.
    if (Record) Project.NavigationHistory().AddStep(Object, Flags);
    ShowDocumentsOfObject(Project, Object);
    UpdateNavigationPanels(Project, Object, Flags);
    return true;
}

void TWorkspace::HandleNavigationNotification(const InterfacePtr<IViewNotification>& Notification) {
    const int32_t code = Notification->GetCode();
    if (code == cRefreshNavigationPanels || code == cBeginRefreshNavigationPanels) {
        if (code == cRefreshNavigationPanels)
            panel_notifications::Refresh(*this, GetCurrentProject());
        else
            panel_notifications::BeginRefresh(*this, GetCurrentProject());
        return;
    }
    if (code != cObjectNavigated && code != cGroupNavigated && code != cNavigationHistory &&
        code != cObjectCrossprobed && code != cGroupCrossprobed)
        return;
    InterfacePtr<INavigationNotification> navigation;
    if (!Supports(Notification, navigation)) return;
    const QString path = navigation->GetDescription();
    const InterfacePtr<IDMObject> object = QueryInterfacePtr<IDMObject>(navigation->GetObject().Get());
    // A step of a net recorded while no document was focused has no address: its project is
    // that of the net's document.
    TProject* project =
        ProjectOfPath(path.isEmpty() ? TextOf(object, &IDMObject::Raw_DM_OwnerDocumentFullPath) : path);
    // The flattened design is no document of the project file: its objects' document knows
    // the project.
    if (!project)
        if (TAbstractObject* model = ModelObjectFromInterface<TAbstractObject>(object.Get()))
            if (model->OwnerDocument && IsProjectOpen(model->OwnerDocument->Project()))
                project = model->OwnerDocument->Project();
    if (!project) return;
    const uint8_t flags = navigation->GetFlags();
    switch (code) {
    case cObjectNavigated:
        NavigateObject(*project, object, flags, true);
        break;
    case cGroupNavigated: {
        const TNavigationObjects members = GroupMembers(Notification);
        size_t valid = 0;
        if (IsValidForNavigation(object)) {
            ++valid;
            ShowDocumentsOfObject(*project, object);
            UpdateNavigationPanels(*project, object, flags);
        }
        TNavigationObjects validMembers;
        for (const InterfacePtr<IDMObject>& member : members)
            if (IsValidForNavigation(member)) validMembers.push_back(member);
        valid += validMembers.size();
        ShowDocumentsOfObjects(ModelObjectInterface<IProject>(project), validMembers, cShowGroupNavigation);
        project->NavigationHighlighter().HighlightObjects(validMembers);
        if (valid < members.size() + 1)
            ShowInfo(QStringLiteral("Some Objects can not be navigated due to closure of documents.\r") +
                     project->GetLongDescriptor() +
                     QStringLiteral(" should be recompiled before proceeding"));
        break;
    }
    case cNavigationHistory:
        if (!path.isEmpty()) OpenDocumentByPath(path, true);
        NavigateObject(*project, object, flags, false);
        break;
    // A probe of an object that a compile freed meanwhile reaches no editor.
    case cObjectCrossprobed:
        if (IsLiveObject(object))
            project->NavigationCrossProber().CrossProbeObject(
                object, TNavigationHighlighter::GetHighlightMethods(), path);
        break;
    case cGroupCrossprobed: {
        TNavigationObjects all;
        if (IsLiveObject(object)) all.push_back(object);
        for (const InterfacePtr<IDMObject>& member : GroupMembers(Notification))
            if (IsLiveObject(member)) all.push_back(member);
        project->NavigationCrossProber().CrossProbeObjects(all, TNavigationHighlighter::GetHighlightMethods(),
                                                           path);
        break;
    }
    default:
        break;
    }
}

} // namespace atlasdesk
