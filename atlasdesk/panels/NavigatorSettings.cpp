#include "atlasdesk/panels/NavigatorSettings.h"

#include "atlasdesk/navigation/NavigationCalculator.h"
#include "atlasdesk/navigation/NavigationHistory.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/workspace/WorkspacePreferences.h"
#include "rtl/binding/Rt_ClientAPI.h"

namespace atlasdesk {

THighlightMethodSet GetHighlightMethods(TProject&) {
    return WorkspacePreferences().FHighlightMethod;
}

void SetHighlightMethods(TProject&, const THighlightMethodSet& Methods) {
    WorkspacePreferences().FHighlightMethod = Methods;
}

TWorkspaceObjectIdSet GetDisplayedObjects(TProject&) {
    return WorkspacePreferences().FDisplayedObjects;
}

void SetDisplayedObjects(TProject&, const TWorkspaceObjectIdSet& Objects) {
    WorkspacePreferences().FDisplayedObjects = Objects;
}

bool Displayed(int32_t Kind) {
    return WorkspacePreferences().FDisplayedObjects.Contains(TWorkspaceObjectId(Kind));
}

bool HistoryCanStepBack(TProject& Project) {
    return !Project.NavigationHistory().GetBackwardSteps().empty();
}

bool HistoryCanStepForward(TProject& Project) {
    return !Project.NavigationHistory().GetForwardSteps().empty();
}

void HistoryStep(TProject& Project, bool Forward) {
    TNavigationHistory& history = Project.NavigationHistory();
    if (Forward)
        history.MoveForward();
    else
        history.MoveBackward();
}

void BroadcastObjectNavigated(const InterfacePtr<IDMObject>& Object, uint8_t Flags) {
    if (const InterfacePtr<IClient> client = Client())
        client->BroadcastNotification(
            AsNotification(new TNavigationNotification(cObjectNavigated, Flags, Object)));
}

} // namespace atlasdesk
