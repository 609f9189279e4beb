#include "gatecraft/model/Utils_KorvoWorkbench.h"

#include <QWidget>

#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/device/Rt_KorvoDeviceBinders.h"
#include "rtl/device/Rt_KorvoDevices.h"
#include "rtl/device/Rt_VHDLSynthesis.h"
#include "rtl/idl/VHDLSynthesisInterfaces.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/util/Rt_Param.h"
#include "rtl/workspace/RT_Workspace.h"

namespace gatecraft {

TFlowSummary::TFlowSummary(const QString& ATitle, const QString& AReportFile)
    : FTitle(ATitle)
    , FReportFile(AReportFile) {}

void TFlowSummary::AddLine(const QString& AKey, const QString& AValue) {
    FKeys.append(AKey);
    FValues.append(AValue);
    FKeyWidth = std::max<int32_t>(FKeyWidth, static_cast<int32_t>(AKey.size()));
    FValueWidth = std::max<int32_t>(FValueWidth, static_cast<int32_t>(AValue.size()));
}

// ---- Command parameter tables ----

const QStringList& ConfigureActionNames() {
    static const QStringList names = {
        QStringLiteral("None"),
        QStringLiteral("EditDeviceList"),
        QStringLiteral("EditCurrentHardDevice"),
        QStringLiteral("RemoveCurrentHardDevice"),
        QStringLiteral("AddHardDevice"),
        QStringLiteral("SwitchDevices"),
        QStringLiteral("ChangeDevice"),
        QStringLiteral("VendorToolSupport"),
        QStringLiteral("VendorDeviceSupport"),
        QStringLiteral("TessaplexUpdates"),
        QStringLiteral("AddHardDeviceSearch"),
        QStringLiteral("EditCurrentHardDeviceSearch"),
        QStringLiteral("ChooseCompatibleHardDevice"),
        QStringLiteral("SwitchSoftDevices"),
        QStringLiteral("AddCurrentHardDeviceCopyToVirtualPort"),
    };
    return names;
}

const QStringList& FlowActionNames() {
    static const QStringList names = {
        QStringLiteral("None"),
        QStringLiteral("CompileHardDeviceFile"),
        QStringLiteral("RebuildHardDeviceFile"),
        QStringLiteral("CompileHardDeviceFileAndDownload"),
        QStringLiteral("RebuildHardDeviceFileAndDownload"),
        QStringLiteral("DownloadExistingHardDeviceFile"),
        QStringLiteral("CompileAllHardDeviceFiles"),
        QStringLiteral("RebuildAllHardDeviceFiles"),
        QStringLiteral("CompileAllHardDeviceFilesAndDownload"),
        QStringLiteral("RebuildAllHardDeviceFilesAndDownload"),
        QStringLiteral("DownloadAllExistingHardDeviceFiles"),
        QStringLiteral("StopHardDeviceFlow"),
    };
    return names;
}

const QStringList& DiagnosticActionNames() {
    static const QStringList names = {
        QStringLiteral("None"),
        QStringLiteral("ScanFpgaChain"),
        QStringLiteral("ScanKorvoChain"),
        QStringLiteral("ScanTessaplexChain"),
        QStringLiteral("TestCableConnections"),
        QStringLiteral("ParallelPortDebugger"),
        QStringLiteral("RefreshStatus"),
    };
    return names;
}

const QStringList& DevicesViewTargetNames() {
    static const QStringList names = {
        QStringLiteral("None"),    QStringLiteral("All"),        QStringLiteral("Live"),
        QStringLiteral("Virtual"), QStringLiteral("SinglePort"), QStringLiteral("Stored"),
    };
    return names;
}

namespace {

// The position of AText in ATable without regard to case; 0 (the tables' "None") otherwise.
int IndexInTable(const QStringList& ATable, const QString& AText) {
    for (int i = 0; i < ATable.size(); ++i)
        if (ATable[i].compare(AText, Qt::CaseInsensitive) == 0) return i;
    return 0;
}

int ActionFromParameters(const QStringList& ATable, const QString& AParameters) {
    QString value;
    if (!GetState_ParameterFromString(AParameters, QStringLiteral("Action"), value)) return 0;
    return IndexInTable(ATable, value);
}

InterfacePtr<IDeviceInformation> DeviceInformation(const InterfacePtr<IDeviceManager>& AManager,
                                                   const QString& AName) {
    return AManager ? AManager->GetDeviceInformation(AName) : nullptr;
}

// Whether the device manager knows AName and its IDCODE denotes the same device as AIdCode.
bool KnownWithIdCode(const InterfacePtr<IDeviceManager>& AManager, const QString& AName, uint32_t AIdCode) {
    const InterfacePtr<IDeviceInformation> info = DeviceInformation(AManager, AName);
    return info && CompareIdCodes(info->GetIdCode(), AIdCode);
}

} // namespace

bool DecimalTextToInteger(const QString& AText, int32_t& AValue) {
    bool ok = false;
    const int32_t value = AText.trimmed().toInt(&ok, 10);
    if (ok) AValue = value;
    return ok;
}

bool GetIndexFromParameters(const QString& AParameters, int32_t& AIndex) {
    QString value;
    if (!GetState_ParameterFromString(AParameters, QStringLiteral("Index"), value)) return false;
    int32_t number = 0;
    if (!DecimalTextToInteger(value, number)) number = 0;
    AIndex = number - 1;
    return true;
}

bool GetActionParameterAsInteger(const QString& AParameters, int32_t& AValue) {
    const QByteArray text = AParameters.toUtf8();
    const QString value = GetKorvoActionParameterFromParameters(text.constData());
    return !value.isEmpty() && DecimalTextToInteger(value, AValue);
}

TKorvoConfigureAction GetConfigureActionFromParameters(const QString& AParameters) {
    return static_cast<TKorvoConfigureAction>(ActionFromParameters(ConfigureActionNames(), AParameters));
}

TKorvoFlowAction GetFlowActionFromParameters(const QString& AParameters) {
    return static_cast<TKorvoFlowAction>(ActionFromParameters(FlowActionNames(), AParameters));
}

TKorvoDiagnosticAction GetDiagnosticActionFromParameters(const QString& AParameters) {
    return static_cast<TKorvoDiagnosticAction>(ActionFromParameters(DiagnosticActionNames(), AParameters));
}

TDevicesViewTarget GetDevicesViewTargetFromString(const QString& AText) {
    return static_cast<TDevicesViewTarget>(IndexInTable(DevicesViewTargetNames(), AText));
}

// ---- Projects ----

QStringList GetProjectDocumentsOfKinds(const QStringList& AKinds, const InterfacePtr<IProject>& AProject) {
    QStringList result;
    const InterfacePtr<IClient> client = Client();
    if (!AProject || !client) return result;
    for (int32_t i = 0; i < AProject->DM_LogicalDocumentCount(); ++i) {
        const InterfacePtr<IDocument> document = AProject->DM_LogicalDocuments(i);
        if (!document) continue;
        const QString path = document->DM_FullPath();
        const QString kind = client->GetDocumentKindFromDocumentPath(path).left(255);
        if (AKinds.contains(kind, Qt::CaseInsensitive)) result.append(path);
    }
    return result;
}

QString GetProjectOutputFolder(const InterfacePtr<IProject>& AProject) {
    if (!AProject) return QString();
    if (const InterfacePtr<IWorkspace> workspace = GetWorkspace())
        if (workspace->DM_FreeDocumentsProject().Get() == AProject.Get()) return QString();
    const InterfacePtr<IClient> client = Client();
    const QString kind =
        client ? client->GetDocumentKindFromDocumentPath(AProject->DM_ProjectFullPath()) : QString();
    static const QStringList outputKinds = {QStringLiteral("FPGAPROJECT"), QStringLiteral("EMBEDDEDPROJECT"),
                                            QStringLiteral("SCRIPTPROJECT")};
    if (!outputKinds.contains(kind, Qt::CaseInsensitive)) return QString();
    return AProject->DM_InitializeOutputPath(QString());
}

QString GetSynthesisOutputPath(const InterfacePtr<IProject>& AFPGAProject, const QString& AConfiguration) {
    const InterfacePtr<ISmeltry> synthesizer = GetSmeltry();
    return synthesizer ? synthesizer->VHDL_GetOutputPath(AFPGAProject, AConfiguration) : QString();
}

// ---- Devices and cores ----

QStringList GetSortedDeviceNamesForIdCode(uint32_t AIdCode) {
    const InterfacePtr<IDeviceManager> manager = GetDeviceManager();
    if (!manager) return {};
    QStringList names;
    for (const QString& name : manager->GetDeviceNamesForIdCode(AIdCode).split(u',', Qt::SkipEmptyParts)) {
        const QString trimmed = name.trimmed();
        if (!trimmed.isEmpty() && !names.contains(trimmed, Qt::CaseInsensitive)) names.append(trimmed);
    }
    std::sort(names.begin(), names.end(),
              [](const QString& A, const QString& B) { return A.compare(B, Qt::CaseInsensitive) < 0; });
    return names;
}

int32_t CoreMatchesJTagDevice(IJTagDevice* AJTagDevice, const InterfacePtr<IKorvoCore>& ACore) {
    if (!AJTagDevice) return 0;
    return CoreMatchesDevice(AJTagDevice->GetCurrentDeviceName(), AJTagDevice->GetIdCodeFromDevice(), ACore);
}

int32_t CoreMatchesDevice(const QString& ADeviceName, uint32_t AIdCode,
                          const InterfacePtr<IKorvoCore>& ACore) {
    if (!ACore) return 0;
    const QString coreDevice = ACore->GetDeviceName();
    const QString libraryReference = ACore->GetLibraryReference();
    if (ADeviceName.compare(coreDevice, Qt::CaseInsensitive) == 0 ||
        ADeviceName.compare(libraryReference, Qt::CaseInsensitive) == 0)
        return 2;
    const InterfacePtr<IDeviceManager> manager = GetDeviceManager();
    if (KnownWithIdCode(manager, coreDevice, AIdCode) || KnownWithIdCode(manager, libraryReference, AIdCode))
        return 1;
    return 0;
}

void SetDeviceNameFromCore(const InterfacePtr<IDeviceLink>& ALink, const InterfacePtr<IKorvoCore>& ACore) {
    if (!ALink || !ACore) return;
    const InterfacePtr<IKorvoDevice> device = ALink->GetKorvoDevice();
    if (!device) return;
    const QStringList names = GetSortedDeviceNamesForIdCode(device->GetIdCode());
    for (const QString& wanted : {ACore->GetDeviceName(), ACore->GetLibraryReference()})
        for (const QString& name : names)
            if (name.compare(wanted, Qt::CaseInsensitive) == 0) {
                ALink->SetDeviceName(name);
                return;
            }
}

bool DeviceNamesMatch(const QString& AName, const QString& BName, int32_t AMode) {
    switch (AMode) {
    case 0:
        return AName.compare(BName, Qt::CaseInsensitive) == 0;
    case 1: {
        const InterfacePtr<IDeviceManager> manager = GetDeviceManager();
        return manager && manager->AreDevicesPinCompatible(AName, BName);
    }
    case 2: {
        const InterfacePtr<IDeviceManager> manager = GetDeviceManager();
        const InterfacePtr<IDeviceInformation> a = DeviceInformation(manager, AName);
        const InterfacePtr<IDeviceInformation> b = DeviceInformation(manager, BName);
        return a && b && CompareIdCodes(a->GetIdCode(), b->GetIdCode());
    }
    default:
        return false;
    }
}

bool DeviceMatchesProjectConfiguration(const QString& ADeviceName,
                                       const InterfacePtr<IProjectLink>& AProjectLink,
                                       const QString& AConfiguration, int32_t AMode) {
    if (!AProjectLink) return false;
    if (const InterfacePtr<IFPGAProject> fpga = AProjectLink->GetFPGAProject()) {
        fpga->DM_UpdateConstraints();
        return DeviceNamesMatch(fpga->DM_GetTargetDeviceName(AConfiguration), ADeviceName, AMode);
    }
    if (const InterfacePtr<IEmbeddedProject> embedded = AProjectLink->GetEmbeddedProject()) {
        if (AMode == 0) return ADeviceName.compare(embedded->DM_GetDeviceName(), Qt::CaseInsensitive) == 0;
        // Matching an embedded project by toolchain needs the workspace's toolchain service,
        // which this system does not offer yet: no match.
        return false;
    }
    return false;
}

bool FindConfiguration(const QString& ADeviceName, const InterfacePtr<IProjectLink>& AProjectLink,
                       int32_t AMode, QString& AConfiguration) {
    AConfiguration.clear();
    if (!AProjectLink) return false;
    const InterfacePtr<IProject> project = AProjectLink->GetProject();
    if (!project || (!AProjectLink->GetFPGAProject() && !AProjectLink->GetEmbeddedProject())) return false;
    project->DM_UpdateConstraints();
    for (int32_t i = 0; i < project->DM_ConfigurationCount(); ++i) {
        const InterfacePtr<IConfiguration> configuration = project->DM_Configurations(i);
        if (!configuration) continue;
        const QString name = configuration->DM_Name();
        if (DeviceMatchesProjectConfiguration(ADeviceName, AProjectLink, name, AMode)) {
            AConfiguration = name;
            return true;
        }
    }
    return false;
}

// ---- Window helpers ----

void SetDefaultFont(QFont& AFont) {
    AFont = QFont(QStringLiteral("Arial"));
    AFont.setPointSize(8);
}

void DisableRedraw(QWidget* AControl) {
    if (AControl) AControl->setUpdatesEnabled(false);
}

void EnableRedraw(QWidget* AControl) {
    if (!AControl) return;
    AControl->setUpdatesEnabled(true);
    RefreshControlTree(AControl);
}

void RefreshControlTree(QWidget* AControl) {
    if (!AControl) return;
    // A repaint of the widget covers its frame and its children, which Qt paints with it.
    AControl->update();
    for (QWidget* child : AControl->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        RefreshControlTree(child);
}

QString FirmwareVersionToText(uint32_t AVersion) {
    if (AVersion == 0 || AVersion == 0xFFFFFFFFu) return QString();
    return QStringLiteral("V%1_%2_%3")
        .arg((AVersion >> 16) & 0xFF)
        .arg((AVersion >> 8) & 0xFF)
        .arg(AVersion & 0xFF, 2, 10, QLatin1Char('0'));
}

} // namespace gatecraft
