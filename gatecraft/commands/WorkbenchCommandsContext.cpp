#include "gatecraft/commands/WorkbenchCommandsContext.h"

#include "gatecraft/commands/WorkbenchCommandHelpers.h"
#include "gatecraft/model/DeviceLink.h"
#include "gatecraft/model/KorvoWorkbench.h"
#include "gatecraft/model/Utils_KorvoWorkbench.h"
#include "rtl/device/Rt_KorvoDeviceBinders.h"
#include "rtl/device/Rt_KorvoDevices.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/workspace/RT_Workspace.h"

namespace gatecraft {

using namespace command_helpers;

IKorvoWorkbench_Internal* TWorkbenchCommandsContext::Workbench() const {
    return KorvoWorkbench().Get();
}

InterfacePtr<IDeviceLink> TWorkbenchCommandsContext::FindLink(TKorvoActionTarget ATarget, int32_t AIndex) {
    IKorvoWorkbench_Internal* workbench = Workbench();
    if (FContext) {
        switch (ATarget) {
        case eKorvoActionTarget_SoftDevice:
            if (AIndex < 0) return FContext->GetFocusedSoftDevice();
            return AIndex < FContext->GetVisibleSoftDeviceCount() ? FContext->GetVisibleSoftDevice(AIndex)
                                                                  : nullptr;
        case eKorvoActionTarget_HardDevice:
            if (AIndex < 0) return FContext->GetFocusedHardDevice();
            return AIndex < FContext->GetVisibleHardDeviceCount() ? FContext->GetVisibleHardDevice(AIndex)
                                                                  : nullptr;
        case eKorvoActionTarget_BoardDevice:
            if (AIndex < 0) return FContext->GetFocusedBoardDevice();
            return AIndex < FContext->GetVisibleBoardDeviceCount() ? FContext->GetVisibleBoardDevice(AIndex)
                                                                   : nullptr;
        default:
            return nullptr;
        }
    }
    if (!workbench || AIndex < 0) return nullptr;
    switch (ATarget) {
    case eKorvoActionTarget_SoftDevice:
        return AIndex < workbench->GetSoftDeviceCount() ? workbench->GetSoftDevice(AIndex) : nullptr;
    case eKorvoActionTarget_HardDevice:
        return AIndex < workbench->GetHardDeviceCount() ? workbench->GetHardDevice(AIndex) : nullptr;
    case eKorvoActionTarget_BoardDevice:
        return AIndex < workbench->GetBoardDeviceCount() ? workbench->GetBoardDevice(AIndex) : nullptr;
    default:
        return nullptr;
    }
}

InterfacePtr<IKorvoPort_Internal> TWorkbenchCommandsContext::FindVirtualPort() {
    InterfacePtr<IKorvoPort_Internal> port;
    if (FContext) {
        for (int32_t i = 0; i < FContext->GetVisiblePortCount(); ++i)
            if (IsPortKind(FContext->GetVisiblePort(i), eKorvoPortKind_Virtual) &&
                Supports(FContext->GetVisiblePort(i), port))
                return port;
        return nullptr;
    }
    if (IKorvoWorkbench_Internal* workbench = Workbench())
        for (int32_t i = 0; i < workbench->GetKorvoPortCount(); ++i)
            if (IsPortKind(workbench->GetKorvoPort(i), eKorvoPortKind_Virtual) &&
                Supports(workbench->GetKorvoPort(i), port))
                return port;
    return nullptr;
}

bool IsGenericDeviceName(const QString& AName) {
    for (const char* generic : {"GenericDevice", "GenericARM7Device", "GenericARM920TDevice"})
        if (AName.compare(QLatin1String(generic), Qt::CaseInsensitive) == 0) return true;
    return false;
}

TDevicesStringList::TDevicesStringList() {
    SetDuplicates(dupIgnore);
    SetSorted(true);
}

int TDevicesStringList::CompareStrings(const QString& s1, const QString& s2) const {
    const bool generic = IsGenericDeviceName(s1);
    if (generic != IsGenericDeviceName(s2)) return generic ? -1 : 1;
    const int result = TStringList::CompareStrings(s1, s2);
    return (result > 0) - (result < 0);
}

void TWorkbenchCommandsContext::InvalidateDeviceLists() {
    FConfigurationListsStale = true;
    FSwitchListsStale = true;
    FFpgaProjectListStale = true;
}

void TWorkbenchCommandsContext::RebuildConfigurationLists() {
    if (!FConfigurationListsStale) return;
    FConfigurationListsStale = false;
    FConfigurationDevices.clear();
    FTopicalDevices.clear();
    IKorvoWorkbench_Internal* workbench = Workbench();
    if (!workbench) return;
    QStringList candidates;
    const InterfacePtr<IDeviceManager> manager = GetDeviceManager();
    for (int32_t p = 0; p < workbench->GetProjectLinkCount(); ++p) {
        const InterfacePtr<IProjectLink> link = workbench->GetProjectLink(p);
        InterfacePtr<IAbstractVHDLProject> project;
        if (!link || !Supports(link->GetFPGAProject(), project)) continue;
        project->DM_UpdateConstraints();
        for (int32_t c = 0; c < project->DM_ConfigurationCount(); ++c) {
            const InterfacePtr<IConfiguration> configuration = project->DM_Configurations(c);
            if (!configuration) continue;
            const QString name = project->DM_GetTargetDeviceName(configuration->DM_Name());
            if (!name.isEmpty() && manager && manager->GetDeviceInformation(name)) candidates << name;
        }
    }
    for (int32_t i = 0; i < workbench->GetRecentDeviceCount(); ++i)
        candidates << workbench->GetRecentDevice(i);
    for (const QString& candidate : candidates) {
        InterfacePtr<IProjectLink> projectLink;
        QString configuration;
        QStringList& list = workbench->FindProjectLinkForDevice(candidate, 0, projectLink, configuration)
                                ? FConfigurationDevices
                                : FTopicalDevices;
        if (!list.contains(candidate, Qt::CaseInsensitive)) list << candidate;
    }
    // Sorted, case-insensitive, no repeats: the numbering menus and commands share.
    FConfigurationDevices.sort(Qt::CaseInsensitive);
    FTopicalDevices.sort(Qt::CaseInsensitive);
}

QStringList TWorkbenchCommandsContext::ConfigurationDeviceList() {
    RebuildConfigurationLists();
    return FConfigurationDevices;
}

QStringList TWorkbenchCommandsContext::TopicalDeviceList() {
    RebuildConfigurationLists();
    return FTopicalDevices;
}

void TWorkbenchCommandsContext::RebuildSwitchLists() {
    if (!FSwitchListsStale) return;
    FSwitchListsStale = false;
    FSameIdDevices.Clear();
    FSameIdConfigurations.clear();
    IKorvoWorkbench_Internal* workbench = Workbench();
    const InterfacePtr<IDeviceManager> manager = GetDeviceManager();
    InterfacePtr<IDeviceLink_Hard> link;
    if (!workbench || !manager || !FContext || !Supports(FContext->GetFocusedHardDevice(), link)) return;
    const InterfacePtr<IKorvoDevice> device = link->GetKorvoDevice();
    if (!device) return;
    const bool generic = IsGenericFamily(device);
    uint32_t idCode = device->GetIdCode();
    if (generic) {
        // A generic device is known by what the chain answered; its BSDL files not yet
        // associated with that position are offered too.
        int32_t index = link->GetJTAGIndex();
        if (const InterfacePtr<IJTagDevice> jtag = link->GetJTAGDevice()) {
            idCode = jtag->GetIdCodeFromDevice();
            index = jtag->GetIndex();
        }
        if (const InterfacePtr<IGenericDeviceManager> genericManager = manager->GetGenericDeviceManager()) {
            TStringList files;
            files.SetCommaText(genericManager->GetNonAssociatedBSDLFileNamesForIdCode(idCode, index));
            for (const QString& file : files)
                if (!file.trimmed().isEmpty()) FSameIdDevices.Add(file.trimmed());
        }
    }
    const QString own = link->GetDeviceName();
    for (const QString& entry : manager->GetDeviceNamesForIdCode(idCode).split(u',', Qt::SkipEmptyParts)) {
        const QString name = entry.trimmed();
        if (name.isEmpty() || name.compare(own, Qt::CaseInsensitive) == 0) continue;
        InterfacePtr<IProjectLink> projectLink;
        QString configuration;
        const bool configured =
            workbench->FindProjectLinkForDevice(name, 0, projectLink, configuration) ||
            (generic && workbench->FindProjectLinkForDevice(name, 1, projectLink, configuration));
        if (!configured)
            FSameIdDevices.Add(name);
        else if (!FSameIdConfigurations.contains(name, Qt::CaseInsensitive))
            FSameIdConfigurations << name;
    }
    FSameIdConfigurations.sort(Qt::CaseInsensitive);
}

QStringList TWorkbenchCommandsContext::SameIdDeviceList() {
    RebuildSwitchLists();
    return FSameIdDevices.ToStringList();
}

QStringList TWorkbenchCommandsContext::SameIdConfigurationList() {
    RebuildSwitchLists();
    return FSameIdConfigurations;
}

QStringList TWorkbenchCommandsContext::SoftDeviceCandidates() {
    const InterfacePtr<IDeviceLink> link = FContext ? FContext->GetFocusedSoftDevice() : nullptr;
    InterfacePtr<IDeviceLink_Soft> soft;
    if (!Supports(link, soft) || !IsPortKind(PortOf(link), eKorvoPortKind_JTag)) return {};
    const InterfacePtr<IKorvoDevice> device = link->GetKorvoDevice();
    if (!device) return {};
    QStringList candidates;
    for (const QString& name : GetSortedDeviceNamesForIdCode(device->GetIdCode()))
        if (name.compare(QStringLiteral("GenericDevice"), Qt::CaseInsensitive) != 0 &&
            name.compare(link->GetDeviceName(), Qt::CaseInsensitive) != 0)
            candidates << name;
    return candidates;
}

QStringList TWorkbenchCommandsContext::FpgaProjectList() {
    if (!FFpgaProjectListStale) return FFpgaProjects;
    FFpgaProjects.clear();
    if (const InterfacePtr<IWorkspace> workspace = GetWorkspace())
        for (int32_t i = 0; i < workspace->DM_ProjectCount(); ++i) {
            const InterfacePtr<IProject> project = workspace->DM_Projects(i);
            InterfacePtr<IFPGAProject> fpga;
            if (!Supports(project, fpga)) continue;
            const QString path = project->DM_ProjectFullPath();
            if (!FFpgaProjects.contains(path, Qt::CaseInsensitive)) FFpgaProjects << path;
        }
    FFpgaProjects.sort(Qt::CaseInsensitive);
    FFpgaProjectListStale = false;
    return FFpgaProjects;
}

} // namespace gatecraft
