// Small routines of the devices view: one section of a flow's results summary, the tables of
// the commands' parameters, the matching of device names, IDCODEs and cores to devices and
// project configurations, project folders, and redraw helpers for the window's controls.
#pragma once

#include <memory>

#include <QFont>
#include <QString>
#include <QStringList>

#include "platform/Interfaces.h"
#include "rtl/idl/KorvoDeviceInterfaces.h"
#include "rtl/idl/KorvoWorkspaceInterfaces.h"

class QWidget;
class IProject;

namespace gatecraft {

// One section of a run's results summary: aligned keys and values under a title, with the
// report a reader may open.
class TFlowSummary {
public:
    TFlowSummary(const QString& ATitle, const QString& AReportFile);

    void AddLine(const QString& AKey, const QString& AValue);
    int32_t Count() const { return static_cast<int32_t>(FKeys.size()); }
    QString Key(int32_t AIndex) const { return FKeys.at(AIndex); }
    QString Value(int32_t AIndex) const { return FValues.at(AIndex); }
    QString Title() const { return FTitle; }
    QString ReportFile() const { return FReportFile; }
    // Lengths of the longest key and value, for the columns of the Output panel.
    int32_t KeyWidth() const { return FKeyWidth; }
    int32_t ValueWidth() const { return FValueWidth; }

private:
    QStringList FKeys;
    QStringList FValues;
    QString FTitle;
    QString FReportFile;
    int32_t FKeyWidth = 0;
    int32_t FValueWidth = 0;
};

// ---- Command parameter tables ("Action" values, devices-view targets) ----
enum TKorvoConfigureAction : int {
    eConfigureAction_None,
    eConfigureAction_EditDeviceList,
    eConfigureAction_EditCurrentHardDevice,
    eConfigureAction_RemoveCurrentHardDevice,
    eConfigureAction_AddHardDevice,
    eConfigureAction_SwitchDevices,
    eConfigureAction_ChangeDevice,
    eConfigureAction_VendorToolSupport,
    eConfigureAction_VendorDeviceSupport,
    eConfigureAction_TessaplexUpdates,
    eConfigureAction_AddHardDeviceSearch,
    eConfigureAction_EditCurrentHardDeviceSearch,
    eConfigureAction_ChooseCompatibleHardDevice,
    eConfigureAction_SwitchSoftDevices,
    eConfigureAction_AddCurrentHardDeviceCopyToVirtualPort,
};
enum TKorvoFlowAction : int {
    eFlowAction_None,
    eFlowAction_CompileHardDeviceFile,
    eFlowAction_RebuildHardDeviceFile,
    eFlowAction_CompileHardDeviceFileAndDownload,
    eFlowAction_RebuildHardDeviceFileAndDownload,
    eFlowAction_DownloadExistingHardDeviceFile,
    eFlowAction_CompileAllHardDeviceFiles,
    eFlowAction_RebuildAllHardDeviceFiles,
    eFlowAction_CompileAllHardDeviceFilesAndDownload,
    eFlowAction_RebuildAllHardDeviceFilesAndDownload,
    eFlowAction_DownloadAllExistingHardDeviceFiles,
    eFlowAction_StopHardDeviceFlow,
};
enum TKorvoDiagnosticAction : int {
    eDiagnosticAction_None,
    eDiagnosticAction_ScanFpgaChain,
    eDiagnosticAction_ScanKorvoChain,
    eDiagnosticAction_ScanTessaplexChain,
    eDiagnosticAction_TestCableConnections,
    eDiagnosticAction_ParallelPortDebugger,
    eDiagnosticAction_RefreshStatus,
};
enum TDevicesViewTarget : int {
    eDevicesViewTarget_None,
    eDevicesViewTarget_All,
    eDevicesViewTarget_Live,
    eDevicesViewTarget_Virtual,
    eDevicesViewTarget_SinglePort,
    eDevicesViewTarget_Stored,
};
const QStringList& ConfigureActionNames();
const QStringList& FlowActionNames();
const QStringList& DiagnosticActionNames();
const QStringList& DevicesViewTargetNames();

// A whole decimal number (blanks around it allowed); false leaves AValue as it was.
bool DecimalTextToInteger(const QString& AText, int32_t& AValue);

// "Index" present: true with its value minus one (a value that is no number counts as 0).
bool GetIndexFromParameters(const QString& AParameters, int32_t& AIndex);
// The "ActionParameter" value as a decimal integer; false when absent or no number.
bool GetActionParameterAsInteger(const QString& AParameters, int32_t& AValue);
// The "Action" value's position in its table; 0 when absent or not in the table.
TKorvoConfigureAction GetConfigureActionFromParameters(const QString& AParameters);
TKorvoFlowAction GetFlowActionFromParameters(const QString& AParameters);
TKorvoDiagnosticAction GetDiagnosticActionFromParameters(const QString& AParameters);
TDevicesViewTarget GetDevicesViewTargetFromString(const QString& AText);

// ---- Projects ----
// Full paths of the project's documents of one of the kinds (without regard to case);
// empty when none.
QStringList GetProjectDocumentsOfKinds(const QStringList& AKinds, const InterfacePtr<IProject>& AProject);
// The output folder (ending with "/") of an FPGA, embedded or script project; empty for
// others, for none and for the free documents.
QString GetProjectOutputFolder(const InterfacePtr<IProject>& AProject);
// The synthesizer's output path of the configuration; empty without a synthesizer.
QString GetSynthesisOutputPath(const InterfacePtr<IProject>& AFPGAProject, const QString& AConfiguration);

// ---- Devices and cores ----
// Names the device manager gives the IDCODE, sorted without regard to case and without
// repeats; empty without a device manager.
QStringList GetSortedDeviceNamesForIdCode(uint32_t AIdCode);
// 0 no match, 1 the IDCODEs match, 2 the names match.
int32_t CoreMatchesJTagDevice(IJTagDevice* AJTagDevice, const InterfacePtr<IKorvoCore>& ACore);
int32_t CoreMatchesDevice(const QString& ADeviceName, uint32_t AIdCode,
                          const InterfacePtr<IKorvoCore>& ACore);
void SetDeviceNameFromCore(const InterfacePtr<IDeviceLink>& ALink, const InterfacePtr<IKorvoCore>& ACore);
// Mode 0 same name, 1 pin compatible, 2 same IDCODE.
bool DeviceNamesMatch(const QString& AName, const QString& BName, int32_t AMode);
bool DeviceMatchesProjectConfiguration(const QString& ADeviceName,
                                       const InterfacePtr<IProjectLink>& AProjectLink,
                                       const QString& AConfiguration, int32_t AMode);
bool FindConfiguration(const QString& ADeviceName, const InterfacePtr<IProjectLink>& AProjectLink,
                       int32_t AMode, QString& AConfiguration);

// ---- Window helpers ----
void SetDefaultFont(QFont& AFont);
void DisableRedraw(QWidget* AControl);
void EnableRedraw(QWidget* AControl);
void RefreshControlTree(QWidget* AControl);

// "V<major>_<minor>_<build, two digits>" of the version's low three bytes; empty for 0 and
// for $FFFFFFFF.
QString FirmwareVersionToText(uint32_t AVersion);

} // namespace gatecraft
