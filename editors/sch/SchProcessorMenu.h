// The processor entries of a component's menu on the sheet: the workspace's embedded tools
// edit the memories a processor sees ("Configure Processor Memory..."), fill them from the
// design's bus ("Auto-Configure Processor Memory") and map them onto the processor's memory
// architecture ("Update Memory Architecture"). Only a component whose device the workspace
// knows as a processor of a tool chain gets them.
#pragma once

#include "platform/Interfaces.h"

class ISch_Component;
class IWorkspaceEmbeddedTools;
class QMenu;

namespace sch_editor {

// The running workspace's embedded tools; nil without a workspace or when it has none.
InterfacePtr<IWorkspaceEmbeddedTools> WorkspaceEmbeddedTools();

// Adds the entries for the component to the menu when the tools take it for a processor;
// false (and the menu as it was) otherwise. The entries hold the component and the tools.
bool AddProcessorEntries(QMenu& Menu, ISch_Component& Component, IWorkspaceEmbeddedTools& Tools);

} // namespace sch_editor
