// The door to the schematic editor's server and the object queries over it: the child
// listings of a container (as object handles, so a list keeps no object alive), finding
// objects by kind and depth, pins by designator and parameters by name, destroying
// objects through the server, and the project that owns an object's document.
//
// SchServer looks the "SCH" module up afresh on every call; without a client or while no
// schematic editor runs it answers nil. Errors of the server's operations pass to the
// caller. A nil object gives an empty list or nil; without a server the destroy routines
// only clear the caller's variable.
#pragma once

#include <cstdint>
#include <vector>

#include <QString>

#include "platform/Exception.h"
#include "rtl/idl/SchServerInterfaces.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/schematic/Rt_SchematicTypes.h"

namespace sch {

using THandleList = std::vector<uintptr_t>;

// A schematic object that does not offer the interface it is converted to.
RACKMERE_DECLARE_EXCEPTION(EIntfCastError, Exception)

InterfacePtr<ISch_ServerInterface> SchServer();

using TObjectList = std::vector<InterfacePtr<ISch_BasicContainer>>;

// The children of the kind as counted references, each checked to offer AIID (a library's
// components when AFromLibrary); a nil container has none.
TObjectList ChildObjects(ISch_BasicContainer* AContainer, TObjectId AKind, TIterationDepth ADepth,
                         const TGUID& AIID, bool AFromLibrary = false, bool ACurrentModeOnly = false);

THandleList GetState_AllImplementations(ISch_Component* ASchComponent);
// Only the pins of the component's current display mode.
THandleList GetState_PinsForCurrentMode(ISch_Component* ASchComponent);
THandleList GetState_AllPins(ISch_Component* ASchComponent);
THandleList GetState_AllComponents(ISch_BasicContainer* ASchLib);
THandleList GetState_AllParameters(ISch_BasicContainer* ASchObject);

// Appends the handles of the object's children of that kind; a nil object adds nothing.
void FindAllObjectsByID(ISch_BasicContainer* ASchObject, TObjectId ASchObjectID, THandleList& AResult);
void FindAllObjectsByIDAndDepth(ISch_BasicContainer* ASchObject, TObjectId ASchObjectID,
                                TIterationDepth ADepth, THandleList& AResult);

// The first child whose designator (name) equals the text without regard to case, or nil.
InterfacePtr<ISch_Pin> FindPinByDesignator(ISch_BasicContainer* ASchComponent, const QString& APinDesignator);
InterfacePtr<ISch_Parameter> FindParameterByName(ISch_BasicContainer* ASchObject, const QString& AName);

// Clear the caller's variable, then have the server destroy the object.
void DestroySchComponent(InterfacePtr<ISch_Component>& ASchComponent);
void DestroySchImplementation(InterfacePtr<ISch_Implementation>& ASchImplementation);
void DestroySchParameter(InterfacePtr<ISch_Parameter>& ASchParameter);

// The project of the workspace document whose path is the object's document's name.
InterfacePtr<IProject> Sch_GetOwnerProject(ISch_BasicContainer* AContainer);

} // namespace sch
