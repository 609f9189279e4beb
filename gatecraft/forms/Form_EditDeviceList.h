// The physical device list editor: an ordered list of device names, each chosen from the
// device manager's chooser, shown with its catalogue data.
#pragma once

#include <QStringList>

#include "rtl/plugin/forms/RT_FormWithHelp.h"

class QAction;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;
class TXPBitBtn;
class TXPExtPanel;

namespace gatecraft {

class TEditDeviceListForm : public TServerDialog {
public:
    TEditDeviceListForm(QWidget* AOwner, const QStringList& ANames);

    // The names in row order.
    QStringList Names() const;
    // Device and, when the device manager knows the name, its catalogue cells.
    static void FillRow(QTreeWidgetItem* ARow, const QString& AName);

    void Button_AddClick();
    void Button_RemoveClick();
    void Button_EditClick();
    void Button_MoveUpClick();
    void Button_MoveDownClick();
    void MainGridDblClick() { Button_EditClick(); }
    void UpdateButtons();

    QTreeWidget* MainGrid;
    TXPExtPanel* Panel_Button;
    TXPBitBtn* Button_Add;
    TXPBitBtn* Button_Remove;
    TXPBitBtn* Button_Edit;
    TXPBitBtn* Button_MoveUp;
    TXPBitBtn* Button_MoveDown;
    TXPBitBtn* Button_OK;
    TXPBitBtn* Button_Cancel;
    QMenu* PopupMenu_Devices;
    QAction* MenuItem_AddDevice;
    QAction* MenuItem_DeleteDevice;
    QAction* MenuItem_DeviceProperties;

private:
    void MoveRow(int AFrom, int ATo);
    // Runs the device chooser with the dialog disabled; empty when nothing was chosen.
    QString ChooseDevice(const QString& AStart, const char* AMode);

    QStringList FNames;
};

// The whole editing dialog on ANames: true, and ANames replaced by the edited list, when
// the user closes with OK; false and ANames unchanged otherwise.
bool EditDeviceList(QStringList& ANames, QWidget* AOwner = nullptr);

} // namespace gatecraft
