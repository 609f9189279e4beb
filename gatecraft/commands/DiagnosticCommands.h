// "RunDiagnostic": chain listings, the parallel-port monitor, cable checks and a rescan.
#pragma once

#include "gatecraft/commands/WorkbenchCommandsContext.h"

namespace gatecraft {

class TDiagnosticCommands : public TWorkbenchCommandGroup {
public:
    using TWorkbenchCommandGroup::TWorkbenchCommandGroup;
    void RunDiagnostic(const QString& AParameters);
    void GetRunDiagnosticState(const QString& AParameters, TWorkbenchCommandState& AState);

private:
    // The device list of the chain of that kind on every port that answers.
    void ListChainDevices(TChannel AKind);
    void ShowParallelPortDebugger();
};

} // namespace gatecraft
