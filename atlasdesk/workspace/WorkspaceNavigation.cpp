// How the workspace follows the navigation notifications (codes 150 to 190): an object
// navigated brings up its documents, goes to the panels, is highlighted in the editors and
// recorded as a step of its project's history; a group likewise; a history step shows its
// object again without a new step; a cross-probe goes to the project's cross-prober. A
// project that starts compiling forgets its history and highlighted nets, as the compile
// frees the objects they name.
#include "atlasdesk/documents/DocumentRoutines.h"
#include "atlasdesk/navigation/NavigationCrossProber.h"
#include "atlasdesk/navigation/NavigationHighlighter.h"
#include "atlasdesk/navigation/NavigationHistory.h"
#include "atlasdesk/panels/WorkspacePanelForm.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/workspace/Workspace.h"
#include "rtl/binding/Rt_Dialogs.h"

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

template <class TPanelCall>
void ForEachPanel(const std::array<QWidget*, cWorkspacePanelCount>& Panels, TPanelCall Call) {
    for (QWidget* panel : Panels)
        if (auto* form = dynamic_cast<TWorkspacePanelForm*>(panel)) Call(*form);
}

} // namespace

int32_t TWorkspace::ProjectIndex(const TProject* Project) const {
    for (size_t i = 0; i < FProjects.size(); ++i)
        if (FProjects[i] == Project) return int32_t(i);
    return -1;
}

void TWorkspace::DocumentCompiling(const QString& Path) {
    TProject* project = ProjectOfPath(Path);
    if (!project) return;
    project->NavigationHistory().Clear();
    project->NavigationHighlighter().ClearHighlightedNets();
    const int32_t index = ProjectIndex(project);
    ForEachPanel(FPanels, [index](TWorkspacePanelForm& Panel) { Panel.ProjectCompiling(index); });
}

void TWorkspace::UpdateNavigationPanels(TProject& Project, const InterfacePtr<IDMObject>& Object,
                                        uint8_t Flags, const QString& Path) {
    if (Flags & cNavigateNavigator) {
        const int32_t index = ProjectIndex(&Project);
        ForEachPanel(FPanels, [&](TWorkspacePanelForm& Panel) { Panel.ObjectNavigated(index, Path); });
    }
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
    const InterfacePtr<IProject> project = ModelObjectInterface<IProject>(&Project);
    ShowDocumentsOfObjects(project, {Object}, cShowObjectNavigation);
    UpdateNavigationPanels(Project, Object, Flags, TextOf(Object, &IDMObject::Raw_DM_OwnerDocumentFullPath));
    if (Record) Project.NavigationHistory().AddStep(Object, Flags);
    return true;
}

void TWorkspace::HandleNavigationNotification(const InterfacePtr<IViewNotification>& Notification) {
    const int32_t code = Notification->GetCode();
    if (code == cRefreshNavigationPanels || code == cBeginRefreshNavigationPanels) {
        const int32_t index = ProjectIndex(GetCurrentProject());
        ForEachPanel(FPanels, [&](TWorkspacePanelForm& Panel) {
            if (code == cRefreshNavigationPanels)
                Panel.Refresh(index);
            else
                Panel.BeginRefresh(index);
        });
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
            ShowDocumentsOfObjects(ModelObjectInterface<IProject>(project), {object}, cShowObjectNavigation);
            UpdateNavigationPanels(*project, object, flags, path);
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
