// The multi-project panels that follow the workspace's project list themselves (Navigator,
// Compile Errors, Differences), and the routines through which the workspace tells its
// panels of project events by the project's index in its list.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "atlasdesk/panels/WorkspacePanelForm.h"

namespace atlasdesk {

class TAbstractObject;
class TWorkspace;

// The workspace's panel slots (WorkspacePanelName).
inline constexpr int cNavigatorPanelSlot = 4;
inline constexpr int cPropertyViewPanelSlot = 5;
inline constexpr int cCompileErrorsPanelSlot = 6;
inline constexpr int cDifferencesPanelSlot = 7;
inline constexpr int cOutputPanelSlot = 8;

// A multi-project panel with one page per project of the workspace, in the workspace's
// order. Pages of projects still open keep their frames when others come or go, so what a
// frame shows survives another project's opening.
class TProjectListForm : public TMultiProjectForm {
public:
    explicit TProjectListForm(QWidget* Owner = nullptr);
    void FollowWorkspace(TWorkspace* Workspace);
    TWorkspace* Workspace() const { return FWorkspace; }
    // Pages for the projects now open, the focused project's page shown; false while the
    // panel is hidden, when it keeps no pages current (showing it builds them).
    bool SynchroniseWithWorkspace();
    bool PagesCurrent() override { return SynchroniseWithWorkspace(); }
    // The project of a page; nil outside the list.
    TProject* PageProject(int32_t Index) const;
    // A navigated model object for the project's page; the base does nothing.
    virtual void ModelObjectNavigated(int32_t ProjectIndex, TAbstractObject* Object);

protected:
    void showEvent(QShowEvent* Event) override;

private:
    TWorkspace* FWorkspace = nullptr;
    std::vector<TProject*> FShownProjects; // the project of each page
    bool FPagesStale = false;              // projects came or went while hidden
};

// The property panel follows a navigated object as well; the base does nothing.
class TObjectFollowingPanel {
public:
    virtual ~TObjectFollowingPanel() = default;
    virtual void ShowNavigatedObject(TAbstractObject* Object) = 0;
};

// What the workspace tells its panels. Each routine first brings the project pages up to
// date with the workspace, then tells the panels concerned; a project that is not in the
// workspace's list is not told.
namespace panel_notifications {

// Flags of a navigation: 4 shows the object in the Navigator; 2, 4 or 8 in the property
// panel.
void ObjectNavigated(TWorkspace& Workspace, TProject* Project, TAbstractObject* Object, uint8_t Flags);
void ProjectCompiling(TWorkspace& Workspace, TProject* Project);
void ProjectCompiled(TWorkspace& Workspace, TProject* Project);
void DocumentActivating(TWorkspace& Workspace, TProject* Project, const QString& Path);
void DocumentClosing(TWorkspace& Workspace, TProject* Project, const QString& Path);
void BeginRefresh(TWorkspace& Workspace, TProject* Project);
void Refresh(TWorkspace& Workspace, TProject* Project);

} // namespace panel_notifications

} // namespace atlasdesk
