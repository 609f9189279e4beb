#include "atlasdesk/processes/WorkspaceProcesses.h"
namespace atlasdesk {
void Process_ShowLearningGuides(const InterfacePtr<IServerDocumentView>&, TProcessCall&) {}
} // namespace atlasdesk
