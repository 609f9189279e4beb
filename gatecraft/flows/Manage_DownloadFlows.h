// The download stage of a hard processor that runs code from an embedded project: it
// writes the project's program files into the device through the workspace's memory
// download service, and counts as done until a program file changes.
#pragma once

#include "platform/DateTime.h"
#include "rtl/flow/Rt_ProcessFlow.h"
#include "rtl/idl/KorvoDeviceInterfaces.h"

class IProject;

namespace gatecraft {

class TFlowStage_DownloadEmbeddedProject : public TProcessFlowStage {
public:
    TFlowStage_DownloadEmbeddedProject(const InterfacePtr<IProject>& Project,
                                       const InterfacePtr<IKorvoDevice>& Device);

    QString StageName() override { return FName; }
    QString StageCaption() override { return FCaption; }
    QString StageDescription() override { return FDescription; }
    QString InputDescription() override { return QString(); }
    QString OutputDescription() override { return QString(); }
    // A new project names the stage after it and forgets the last download.
    void ProjectChanged(const QString& Path) override;
    LongBool OutputExists() override;
    TDateTime OutputDate() override { return FLastDownloadTime; }

protected:
    TFlowRunResult ExecuteStage(const InterfacePtr<IProcessFlowRunner>& Runner) override;

private:
    QString FName, FCaption, FDescription;
    InterfacePtr<IKorvoDevice> FKorvoDevice;
    TDateTime FLastDownloadTime;
};

} // namespace gatecraft
