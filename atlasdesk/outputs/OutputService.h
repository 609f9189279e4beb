// The output subsystem as the rest of the workspace reaches it: the project's output
// seam (TOutputServices) answered by the output manager and the generation runs, and the
// processes' IOutputService. Installed when the workspace module starts.
#pragma once

namespace atlasdesk {

void InstallOutputServices();
void UninstallOutputServices();

} // namespace atlasdesk
