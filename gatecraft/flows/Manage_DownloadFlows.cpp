/*
 * Sends an embedded project's program to the device and remembers the date of the program that was
 * sent. ExecuteStage stores that date and OutputExists compares it with the program's present
 * date, so the stage falls due again once the program is rebuilt. ProjectChanged clears the date
 * when the path changes.
 */
#include "gatecraft/flows/Manage_DownloadFlows.h"

#include <QFileInfo>

#include "gatecraft/model/KorvoDesignServices.h"
#include "gatecraft/flows/Manage_SynthFlows.h"
#include "rtl/idl/WorkspaceInterfaces.h"

namespace gatecraft {

TFlowStage_DownloadEmbeddedProject::TFlowStage_DownloadEmbeddedProject(
    const InterfacePtr<IProject>& Project, const InterfacePtr<IKorvoDevice>& Device)
    : TProcessFlowStage(QString(), QString(), QString())
    , FKorvoDevice(Device) {
    if (Project) ProjectChanged(Project->DM_ProjectFullPath());
}

void TFlowStage_DownloadEmbeddedProject::ProjectChanged(const QString& Path) {
    if (Path.compare(ProjectPath(), Qt::CaseInsensitive) != 0) {
        const QString name = QFileInfo(Path).completeBaseName();
        FName = QStringLiteral("Download ") + name;
        FCaption = QStringLiteral("Download ") + name;
        FDescription = QStringLiteral("Download hex file for ") + name;
        FLastDownloadTime = TDateTime();
    }
    TProcessFlowStage::ProjectChanged(Path);
}

LongBool TFlowStage_DownloadEmbeddedProject::OutputExists() {
    // A default date means that nothing has been downloaded yet for this project.
    if (FLastDownloadTime == TDateTime()) return 0;
    IKorvoDesignServices& services = DesignServices();
    if (!services.HasMemoryDownloadService()) return 0;
    // A program dated 10:00 and downloaded gives -1 (true); rebuilt at 10:05 it gives 0, since
    // 10:05 is later than the stored 10:00.
    return services.GetEmbeddedProgramDate(LookUpProject(ProjectPath())) <= FLastDownloadTime ? -1 : 0;
}

TFlowRunResult TFlowStage_DownloadEmbeddedProject::ExecuteStage(const InterfacePtr<IProcessFlowRunner>&) {
    IKorvoDesignServices& services = DesignServices();
    if (!FKorvoDevice || !services.HasMemoryDownloadService()) return eFlowRun_Failure;
    const InterfacePtr<IProject> project = LookUpProject(ProjectPath());
    if (!project || !services.DownloadEmbeddedProgram(project, FKorvoDevice)) return eFlowRun_Failure;
    FLastDownloadTime = services.GetEmbeddedProgramDate(project);
    return eFlowRun_Success;
}

} // namespace gatecraft
