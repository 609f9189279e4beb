// "Device Sheets": the folders in which the project looks for device sheets.
#pragma once

#include "rtl/plugin/forms/Form_Abstract.h"

namespace atlasdesk {

class TDeviceFolderFrame;
class TProject;

class TDeviceSheetsFrame : public TDialogFrame {
public:
    TDeviceSheetsFrame(QWidget* Owner, TProject& AProject);

    void LoadOptions() override;
    // A folder met twice only sets the flag of the first.
    void SaveOptions() override;
    void GetPageName(QString& Text) override { Text = QStringLiteral("DeviceSheets"); }
    void GetPageCaption(QString& Text) override { Text = QStringLiteral("Device Sheets"); }

    TDeviceFolderFrame* DeviceFolderFrame;

private:
    TProject& FProject;
};

} // namespace atlasdesk
