// "PublishToWeb": the focused project's schematics published as a web site to the
// destination the user sets in "Publish To Web Settings" (kept for the session), then
// uploaded by the web upload.
#pragma once

#include "atlasdesk/processes/WorkspaceProcesses.h"

namespace atlasdesk {

void Process_PublishToWeb(const InterfacePtr<IServerDocumentView>& Context, TProcessCall& Call);
void State_PublishToWeb(const TProcessRequest& Request, TProcessState& State);

} // namespace atlasdesk
