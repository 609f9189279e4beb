// "FlowAction": the build and download flows of the hard devices, and the programs of the
// soft devices' cores.
#pragma once

#include "gatecraft/commands/WorkbenchCommandsContext.h"

namespace gatecraft {

// Why no build or download flow runs on a hard device a user asked for; empty when one can.
QString WhyNoFlowRuns(const InterfacePtr<IDeviceLink>& ALink);

class TFlowCommands : public TWorkbenchCommandGroup {
public:
    using TWorkbenchCommandGroup::TWorkbenchCommandGroup;
    void FlowAction(const QString& AParameters);
    void GetFlowActionState(const QString& AParameters, TWorkbenchCommandState& AState);
    // The hard device a flow action names by "Index", else the focused one.
    InterfacePtr<IDeviceLink> FlowActionLink(const QString& AParameters);
    // Compile when out of date (rebuild with ARebuild, neither with ADownloadOnly), then
    // download; cKorvoFPGAProgrammed follows a successful download.
    void RunHardDeviceFlow(const InterfacePtr<IDeviceLink>& ALink, bool ARebuild, bool ADownloadOnly);
    // One stage of the link's flows (its children too with ARunAll), framed as a whole run.
    void RunHardDeviceFlowStage(const InterfacePtr<IDeviceLink>& ALink,
                                const InterfacePtr<IProcessFlow>& AStage, bool ARunAll);
    // The single-device flow action: compile or rebuild, then download when that succeeded.
    void RunHardDeviceFlowAction(const InterfacePtr<IDeviceLink>& ALink, bool ACompile, bool ADownload,
                                 bool ARebuild);
    // The same for a device the user asked for alone: when no flow can run on it, a box says
    // why instead (the run over all devices skips such devices without a word).
    void RunChosenHardDeviceFlowAction(const InterfacePtr<IDeviceLink>& ALink, bool ACompile, bool ADownload,
                                       bool ARebuild);
    // Compiles the embedded project of the soft link's core, then refreshes its host.
    void CompileSoftDeviceProgram(const InterfacePtr<IDeviceLink>& ALink);
    void DownloadProcessorProgram(const InterfacePtr<IDeviceLink>& ALink);
};

} // namespace gatecraft
