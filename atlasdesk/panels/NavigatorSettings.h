// What the Navigator asks of a project's navigation: the highlight methods and the kinds
// of objects listed (one setting for the whole workspace), its history's steps, and the
// broadcast of an object navigation.
#pragma once

#include <cstdint>

#include "platform/Interfaces.h"
#include "rtl/idl/WorkspaceInterfaces.h"

namespace atlasdesk {

class TProject;

THighlightMethodSet GetHighlightMethods(TProject& Project);
void SetHighlightMethods(TProject& Project, const THighlightMethodSet& Methods);
TWorkspaceObjectIdSet GetDisplayedObjects(TProject& Project);
void SetDisplayedObjects(TProject& Project, const TWorkspaceObjectIdSet& Objects);
// Whether the Navigator lists objects of the kind.
bool Displayed(int32_t Kind);

// The back button needs a step before the current one, the forward button a step ahead.
bool HistoryCanStepBack(TProject& Project);
bool HistoryCanStepForward(TProject& Project);
void HistoryStep(TProject& Project, bool Forward);

// Code 150 with the flags, through the client.
void BroadcastObjectNavigated(const InterfacePtr<IDMObject>& Object, uint8_t Flags);

} // namespace atlasdesk
