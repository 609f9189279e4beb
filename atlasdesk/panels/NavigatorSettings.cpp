/*
 * Passes the Navigator's settings and history steps on to the navigation classes. The highlight
 * methods and displayed kinds are read and written without the project argument, so a change made
 * for one project holds for the others, while the history functions act on the given project's own
 * history.
 */
#include "atlasdesk/panels/NavigatorSettings.h"

#include "atlasdesk/navigation/NavigationCalculator.h"
#include "atlasdesk/navigation/NavigationHighlighter.h"
#include "atlasdesk/navigation/NavigationHistory.h"
#include "atlasdesk/projects/Project.h"
#include "rtl/binding/Rt_ClientAPI.h"

namespace atlasdesk {

// The highlighter keeps the methods as one byte, bit n for member n.
THighlightMethodSet GetHighlightMethods(TProject&) {
    const uint8_t bits = TNavigationHighlighter::GetHighlightMethods();
    THighlightMethodSet methods;
    // Member n is tested with the mask 1 << n: a byte of 6 gives the members numbered 1 and 2.
    for (int32_t member = eHighlight_Filter; member <= eHighlight_ZoomCursor; ++member)
        if (bits & (1u << member)) methods.Include(THighlightMethod(member));
    return methods;
}

// The byte starts at 0, so this replaces the whole setting: a method missing from the set is
// switched off. Member numbers must stay below 8, as the cast would cut the bit of a higher one
// away.
void SetHighlightMethods(TProject&, const THighlightMethodSet& Methods) {
    uint8_t bits = 0;
    for (int32_t member = eHighlight_Filter; member <= eHighlight_ZoomCursor; ++member)
        if (Methods.Contains(THighlightMethod(member))) bits |= uint8_t(1u << member);
    TNavigationHighlighter::SetHighlightMethods(bits);
}

TWorkspaceObjectIdSet GetDisplayedObjects(TProject&) {
    return TNavigationHighlighter::GetDisplayedObjects();
}

void SetDisplayedObjects(TProject&, const TWorkspaceObjectIdSet& Objects) {
    TNavigationHighlighter::SetDisplayedObjects(Objects);
}

bool Displayed(int32_t Kind) {
    return TNavigationHighlighter::GetDisplayedObjects().Contains(TWorkspaceObjectId(Kind));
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

// Without a client nothing is made or sent.
void BroadcastObjectNavigated(const InterfacePtr<IDMObject>& Object, uint8_t Flags) {
    if (const InterfacePtr<IClient> client = Client())
        client->BroadcastNotification(
            AsNotification(new TNavigationNotification(cObjectNavigated, Flags, Object)));
}

} // namespace atlasdesk
