// What the workspace's processes hand to the subsystems around it: the comparator, the
// project wizards and dialogs, the FPGA-PCB integration, embedded projects, the output
// subsystem (output jobs, printing, reports, exports), releases and archives, and the
// importers with the database links. Each subsystem installs its interface; while one is
// absent, the processes that need it do nothing and their menu entries answer as they do
// without it.
#pragma once

// The services' interfaces (IComparatorService ... IImportService, IDocumentProcesses) and
// the records they pass (TProcessState, TReportOutput).
#include "rtl/idl/AtlasdeskServiceInterfaces.h"

namespace atlasdesk {

// The installed services (not owned); each setter answers the one it replaced.
IComparatorService* SetComparatorService(IComparatorService* Service);
IComparatorService* ComparatorService();
IProjectToolsService* SetProjectToolsService(IProjectToolsService* Service);
IProjectToolsService* ProjectToolsService();
IFpgaPcbService* SetFpgaPcbService(IFpgaPcbService* Service);
IFpgaPcbService* FpgaPcbService();
IEmbeddedService* SetEmbeddedService(IEmbeddedService* Service);
IEmbeddedService* EmbeddedService();
IOutputService* SetOutputService(IOutputService* Service);
IOutputService* OutputService();
IReleaseService* SetReleaseService(IReleaseService* Service);
IReleaseService* ReleaseService();
IImportService* SetImportService(IImportService* Service);
IImportService* ImportService();

} // namespace atlasdesk
