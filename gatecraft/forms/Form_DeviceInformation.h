// The device list: what a scan found on one kind of chain across ports, with the device
// manager's catalogue data, read-only; a double-click shows a device's about box.
#pragma once

#include <vector>

#include <QStringList>

#include "platform/Interfaces.h"
#include "rtl/idl/KorvoDeviceInterfaces.h"
#include "rtl/idl/KorvoWorkspaceInterfaces.h"
#include "rtl/plugin/forms/RT_FormWithHelp.h"

class QTreeWidget;
class QTreeWidgetItem;
class TXPBitBtn;
class TXPExtPanel;

namespace gatecraft {

// The grid columns of both device list forms, in their order; the device list adds the
// hidden "DeviceId".
enum TDeviceListColumn : int {
    eDeviceColumn_Vendor,
    eDeviceColumn_Family,
    eDeviceColumn_Device,
    eDeviceColumn_Package,
    eDeviceColumn_SpeedGrade,
    eDeviceColumn_TemperatureGrade,
    eDeviceColumn_IdCode,
    eDeviceColumn_DeviceId
};

// A grid with the forms' columns (AWithDeviceId adds the hidden "DeviceId").
QTreeWidget* MakeDeviceGrid(QWidget* AParent, bool AWithDeviceId);
// The forms' layout: AGrid above the bottom panel "Panel_Button", which holds the buttons
// in a row (its QHBoxLayout).
TXPExtPanel* AddGridAndButtonPanel(QWidget* AForm, QTreeWidget* AGrid);
// "$" and the IDCODE as 8 upper-case hexadecimal digits.
QString IdCodeText(uint32_t AIdCode);
// Fills the catalogue cells of a row from the device information.
void FillDeviceInformation(QTreeWidgetItem* ARow, const InterfacePtr<IDeviceInformation>& AInfo);
// "Scanning <kind> JTAG Chains - Found <n Devices | One Device>".
QString DeviceListCaption(TChannel AKind, int32_t ATotal);

class TDeviceListForm : public TServerDialog {
public:
    explicit TDeviceListForm(QWidget* AOwner = nullptr);

    void ShowDevices(const std::vector<InterfacePtr<IJTagChannel>>& AChannels, TChannel AKind);
    void MainGridDblClick();

    QTreeWidget* MainGrid;
    TXPExtPanel* Panel_Button;
    TXPBitBtn* Button_OK;
};

} // namespace gatecraft
