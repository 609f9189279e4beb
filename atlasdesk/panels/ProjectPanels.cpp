#include "atlasdesk/panels/ProjectPanels.h"

#include <algorithm>

#include "atlasdesk/workspace/Workspace.h"

namespace atlasdesk {

TProjectListForm::TProjectListForm(QWidget* Owner)
    : TMultiProjectForm(Owner) {}

void TProjectListForm::FollowWorkspace(TWorkspace* Workspace) {
    FWorkspace = Workspace;
    SynchroniseWithWorkspace();
}

bool TProjectListForm::SynchroniseWithWorkspace() {
    if (!FWorkspace) return false;
    const std::vector<TProject*>& projects = FWorkspace->ProjectList();
    // A hidden panel builds no frames: a workspace load opens and refreshes every project
    // with no event loop between, and frames made for each of them (with the events they
    // post) cost many times the load itself. Showing the panel makes its pages afresh.
    if (!isVisible()) {
        FPagesStale = FPagesStale || projects != FShownProjects;
        return false;
    }
    if (FPagesStale) {
        while (ProjectPanelCount() > 0)
            ProjectRemoved(ProjectPanelCount() - 1);
        FShownProjects.clear();
        FPagesStale = false;
    }
    if (projects != FShownProjects) {
        // Pages of closed projects go; the rest keep their frames as long as the order holds.
        for (int32_t i = int32_t(FShownProjects.size()) - 1; i >= 0; --i)
            if (std::find(projects.begin(), projects.end(), FShownProjects[size_t(i)]) == projects.end()) {
                ProjectRemoved(i);
                FShownProjects.erase(FShownProjects.begin() + i);
            }
        if (!std::equal(FShownProjects.begin(), FShownProjects.end(), projects.begin(),
                        projects.begin() + std::min(projects.size(), FShownProjects.size()))) {
            while (ProjectPanelCount() > 0)
                ProjectRemoved(ProjectPanelCount() - 1);
            FShownProjects.clear();
        }
        for (size_t i = FShownProjects.size(); i < projects.size(); ++i) {
            FShownProjects.push_back(projects[i]);
            ProjectAdded(projects[i]);
        }
    }
    const auto focused = std::find(projects.begin(), projects.end(), FWorkspace->GetFocusedProject());
    FocusedProjectChanged(focused == projects.end() ? -1 : int32_t(focused - projects.begin()));
    return true;
}

TProject* TProjectListForm::PageProject(int32_t Index) const {
    return Index >= 0 && Index < int32_t(FShownProjects.size()) ? FShownProjects[size_t(Index)] : nullptr;
}

void TProjectListForm::ModelObjectNavigated(int32_t, TAbstractObject*) {}

void TProjectListForm::showEvent(QShowEvent* Event) {
    TMultiProjectForm::showEvent(Event);
    SynchroniseWithWorkspace();
}

// ---------------------------------------------------------------------------------------

namespace panel_notifications {

namespace {

int32_t IndexOf(TWorkspace& Workspace, TProject* Project) {
    // A project is on the list once. Looked for from the end: the project a load has just
    // opened, which tells its panels, is the last one.
    const std::vector<TProject*>& projects = Workspace.ProjectList();
    const auto found = std::find(projects.rbegin(), projects.rend(), Project);
    return Project && found != projects.rend() ? int32_t(projects.rend() - found) - 1 : -1;
}

// The panel in the slot, told with the project's index once its pages are up to date.
template <class F>
void Tell(TWorkspace& Workspace, TProject* Project, std::initializer_list<int> Slots, F&& Action) {
    const int32_t index = IndexOf(Workspace, Project);
    if (index < 0) return;
    for (const int slot : Slots) {
        auto* panel = dynamic_cast<TWorkspacePanelForm*>(Workspace.Panel(slot));
        if (!panel) continue;
        // A hidden project-list panel's pages are made when it is shown, from the projects
        // as they are then. Asked of the panel itself: a second cast costs as much as the first.
        if (!panel->PagesCurrent()) continue;
        Action(*panel, index);
    }
}

} // namespace

void ObjectNavigated(TWorkspace& Workspace, TProject* Project, TAbstractObject* Object, uint8_t Flags) {
    if (Flags & 4)
        Tell(Workspace, Project, {cNavigatorPanelSlot}, [Object](TWorkspacePanelForm& Panel, int32_t Index) {
            if (auto* navigator = dynamic_cast<TProjectListForm*>(&Panel))
                navigator->ModelObjectNavigated(Index, Object);
        });
    if (Flags & (2 | 4 | 8))
        Tell(Workspace, Project, {cPropertyViewPanelSlot}, [Object](TWorkspacePanelForm& Panel, int32_t) {
            if (auto* properties = dynamic_cast<TObjectFollowingPanel*>(&Panel))
                properties->ShowNavigatedObject(Object);
        });
}

void ProjectCompiling(TWorkspace& Workspace, TProject* Project) {
    Tell(Workspace, Project, {cNavigatorPanelSlot, cPropertyViewPanelSlot, cCompileErrorsPanelSlot},
         [](TWorkspacePanelForm& Panel, int32_t Index) { Panel.ProjectCompiling(Index); });
}

void ProjectCompiled(TWorkspace& Workspace, TProject* Project) {
    Tell(Workspace, Project, {cNavigatorPanelSlot, cCompileErrorsPanelSlot, cDifferencesPanelSlot},
         [](TWorkspacePanelForm& Panel, int32_t Index) { Panel.ProjectCompiled(Index); });
}

void DocumentActivating(TWorkspace& Workspace, TProject* Project, const QString& Path) {
    Tell(Workspace, Project, {cNavigatorPanelSlot},
         [&Path](TWorkspacePanelForm& Panel, int32_t Index) { Panel.DocumentActivating(Index, Path); });
}

void DocumentClosing(TWorkspace& Workspace, TProject* Project, const QString& Path) {
    Tell(Workspace, Project, {cNavigatorPanelSlot, cPropertyViewPanelSlot},
         [&Path](TWorkspacePanelForm& Panel, int32_t Index) { Panel.DocumentClosing(Index, Path); });
}

void BeginRefresh(TWorkspace& Workspace, TProject* Project) {
    Tell(Workspace, Project, {cNavigatorPanelSlot},
         [](TWorkspacePanelForm& Panel, int32_t Index) { Panel.BeginRefresh(Index); });
}

void Refresh(TWorkspace& Workspace, TProject* Project) {
    Tell(Workspace, Project, {cNavigatorPanelSlot},
         [](TWorkspacePanelForm& Panel, int32_t Index) { Panel.Refresh(Index); });
}

} // namespace panel_notifications

} // namespace atlasdesk
