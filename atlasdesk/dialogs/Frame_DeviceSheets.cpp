/*
 * Carries the project's device sheet folders into an embedded list editor and back again.
 * LoadOptions has to run before SaveOptions, because saving replaces the project's whole list with
 * the rows on the page.
 */
#include "atlasdesk/dialogs/Frame_DeviceSheets.h"

#include <QFileInfo>
#include <QVBoxLayout>

#include "atlasdesk/dialogs/Frame_DeviceFolder.h"
#include "atlasdesk/projects/Project.h"

namespace atlasdesk {

TDeviceSheetsFrame::TDeviceSheetsFrame(QWidget* Owner, TProject& AProject)
    : TDialogFrame(Owner)
    , FProject(AProject) {
    setObjectName(QStringLiteral("DeviceSheetsFrame"));
    DeviceFolderFrame = new TDeviceFolderFrame(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(DeviceFolderFrame);
}

void TDeviceSheetsFrame::LoadOptions() {
    // Browsing for a new folder starts in the directory of the project file: for
    // "C:/Jobs/Amp/Amp.prj" that is "C:/Jobs/Amp".
    DeviceFolderFrame->BaseFolder = QFileInfo(FProject.GetFullPath()).path();
    DeviceFolderFrame->Clear();
    for (int32_t i = 0; i < FProject.GetDeviceSheetFolderCount(); ++i) {
        const TDeviceSheetFolder* folder = FProject.GetDeviceSheetFolder(i);
        DeviceFolderFrame->AddRow(folder->Path, folder->IncludeSubFolders);
    }
    DeviceFolderFrame->UpdateButtons();
}

void TDeviceSheetsFrame::SaveOptions() {
    // Clearing first lets removed rows disappear and makes the project's order follow the order of
    // the rows.
    FProject.ClearDeviceSheetFolders();
    for (int row = 0; row < DeviceFolderFrame->RowCount(); ++row)
        // A folder as the project stored it keeps its text.
        FProject.AddDeviceSheetFolder(DeviceFolderFrame->RowStoredPath(row),
                                      DeviceFolderFrame->RowIncludesSubFolders(row), false);
}

} // namespace atlasdesk
