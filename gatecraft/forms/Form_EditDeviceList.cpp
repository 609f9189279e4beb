/*
 * Lets the user edit an ordered list of device names in a modal dialog. EditDeviceList is the way
 * in: it fills the form from the caller's list, runs it, and takes the names back from the grid
 * only after OK. While the dialog is open the grid rows carry the list, so adding, editing,
 * removing and moving all work on rows, and Names reads the result from their Device cells.
 * Buttons, popup menu and double-click lead to the same handlers, which end by bringing the
 * enabled states in line with the current row.
 */
#include "gatecraft/forms/Form_EditDeviceList.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QTreeWidget>

#include "gatecraft/forms/Form_DeviceInformation.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/controls/buttons/WinXPButtons.h"
#include "rtl/controls/containers/XPPanels.h"
#include "rtl/device/Rt_KorvoDeviceBinders.h"

namespace gatecraft {

TEditDeviceListForm::TEditDeviceListForm(QWidget* AOwner, const QStringList& ANames)
    : TServerDialog(AOwner, true)
    , FNames(ANames) {
    setObjectName(QStringLiteral("EditDeviceListForm"));
    setWindowTitle(QStringLiteral("Design Workspace - Physical Device List"));
    resize(680, 360);
    MainGrid = MakeDeviceGrid(this, false);
    MainGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    Panel_Button = AddGridAndButtonPanel(this, MainGrid);
    auto* buttons = static_cast<QHBoxLayout*>(Panel_Button->layout());
    // AResult is the dialog result handed to the button. The editing buttons pass 0, while OK and
    // Cancel pass the codes that EditDeviceList tests after ShowModal.
    const auto button = [&](const char* AName, const char* ACaption, int32_t AResult = 0) {
        TXPBitBtn* made = CreateDialogButton(this, Panel_Button, QString::fromLatin1(AName),
                                             QString::fromLatin1(ACaption), AResult);
        buttons->addWidget(made);
        return made;
    };
    Button_Add = button("Button_Add", "&Add...");
    Button_Remove = button("Button_Remove", "&Remove...");
    Button_Edit = button("Button_Edit", "&Edit...");
    Button_MoveUp = button("Button_MoveUp", "Move &Up");
    Button_MoveDown = button("Button_MoveDown", "Move &Down");
    // Pushes OK and Cancel to the right, apart from the editing buttons; buttons are laid out in
    // the order they are created.
    buttons->addStretch();
    Button_OK = button("Button_OK", "OK", mrOk);
    Button_OK->SetDefault(true);
    Button_Cancel = button("Button_Cancel", "Cancel", mrCancel);
    Button_Cancel->SetCancel(true);

    PopupMenu_Devices = new QMenu(this);
    PopupMenu_Devices->setObjectName(QStringLiteral("PopupMenu_Devices"));
    MenuItem_AddDevice = PopupMenu_Devices->addAction(QStringLiteral("Add Project Device..."));
    MenuItem_AddDevice->setObjectName(QStringLiteral("MenuItem_AddDevice"));
    MenuItem_DeleteDevice = PopupMenu_Devices->addAction(QStringLiteral("Remove Device..."));
    MenuItem_DeleteDevice->setObjectName(QStringLiteral("MenuItem_DeleteDevice"));
    PopupMenu_Devices->addSeparator()->setObjectName(QStringLiteral("N1"));
    MenuItem_DeviceProperties = PopupMenu_Devices->addAction(QStringLiteral("Properties..."));
    MenuItem_DeviceProperties->setObjectName(QStringLiteral("MenuItem_DeviceProperties"));

    QObject::connect(Button_Add, &QAbstractButton::clicked, this, [this] { Button_AddClick(); });
    QObject::connect(Button_Remove, &QAbstractButton::clicked, this, [this] { Button_RemoveClick(); });
    QObject::connect(Button_Edit, &QAbstractButton::clicked, this, [this] { Button_EditClick(); });
    QObject::connect(Button_MoveUp, &QAbstractButton::clicked, this, [this] { Button_MoveUpClick(); });
    QObject::connect(Button_MoveDown, &QAbstractButton::clicked, this, [this] { Button_MoveDownClick(); });
    QObject::connect(MenuItem_AddDevice, &QAction::triggered, this, [this] { Button_AddClick(); });
    QObject::connect(MenuItem_DeleteDevice, &QAction::triggered, this, [this] { Button_RemoveClick(); });
    QObject::connect(MenuItem_DeviceProperties, &QAction::triggered, this, [this] { Button_EditClick(); });
    QObject::connect(MainGrid, &QTreeWidget::itemDoubleClicked, this, [this] { MainGridDblClick(); });
    // Keeps the buttons right when the current row changes by mouse or keyboard, without a handler
    // having run.
    QObject::connect(MainGrid, &QTreeWidget::currentItemChanged, this, [this] { UpdateButtons(); });
    QObject::connect(MainGrid, &QWidget::customContextMenuRequested, this, [this](const QPoint& APos) {
        // For a scroll area such as the tree, Qt reports this position in viewport coordinates.
        // Mapping from the grid itself would put the menu off by the header's height.
        PopupMenu_Devices->popup(MainGrid->viewport()->mapToGlobal(APos));
    });

    for (const QString& name : FNames)
        FillRow(new QTreeWidgetItem(MainGrid), name);
    UpdateButtons();
    Loaded();
}

void TEditDeviceListForm::FillRow(QTreeWidgetItem* ARow, const QString& AName) {
    // Written before the catalogue lookup and whatever its outcome, since Names and
    // Button_EditClick read the name back from this cell. A name the manager doesn't know
    // therefore still stays in the list.
    ARow->setText(eDeviceColumn_Device, AName);
    const InterfacePtr<IDeviceManager> manager = GetDeviceManager();
    if (const InterfacePtr<IDeviceInformation> info =
            manager ? manager->GetDeviceInformation(AName) : nullptr)
        FillDeviceInformation(ARow, info);
}

QStringList TEditDeviceListForm::Names() const {
    QStringList names;
    for (int i = 0; i < MainGrid->topLevelItemCount(); ++i)
        names << MainGrid->topLevelItem(i)->text(eDeviceColumn_Device);
    return names;
}

// Index -1 stands for no current row and turns off everything but Add. With 3 rows, index 0 allows
// Move Down only, index 1 both moves and index 2 Move Up only; a single row allows neither.
void TEditDeviceListForm::UpdateButtons() {
    QTreeWidgetItem* focused = MainGrid->currentItem();
    const int index = focused ? MainGrid->indexOfTopLevelItem(focused) : -1;
    Button_Add->setEnabled(true);
    Button_Edit->setEnabled(index >= 0);
    Button_Remove->setEnabled(index >= 0);
    Button_MoveUp->setEnabled(index > 0);
    Button_MoveDown->setEnabled(index >= 0 && index < MainGrid->topLevelItemCount() - 1);
    MenuItem_DeleteDevice->setEnabled(index >= 0);
    MenuItem_DeviceProperties->setEnabled(index >= 0);
}

// With no device manager the result is empty, just as when nothing is chosen, so callers need a
// single test.
QString TEditDeviceListForm::ChooseDevice(const QString& AStart, const char* AMode) {
    const InterfacePtr<IDeviceManager> manager = GetDeviceManager();
    if (!manager) return QString();
    setEnabled(false);
    QString chosen;
    try {
        // The chooser gets a writable buffer from data(), so the literal is copied first. The copy
        // lives until the call returns.
        QByteArray mode(AMode);
        chosen = manager->ChoosePhysicalDevice(AStart, mode.data());
    } catch (...) {
        // Without this an exception from the chooser would leave the whole dialog disabled, with
        // no way to close it from its buttons.
        setEnabled(true);
        throw;
    }
    setEnabled(true);
    return chosen;
}

// The chooser starts at the manager's default device. A chosen name goes in as the last row and
// becomes current, so Move Up can follow at once. Nothing prevents a name from appearing twice.
void TEditDeviceListForm::Button_AddClick() {
    const InterfacePtr<IDeviceManager> manager = GetDeviceManager();
    const QString name = ChooseDevice(manager ? manager->GetDefaultDevice() : QString(), "Mode=Add");
    if (!name.isEmpty()) {
        FNames << name;
        auto* row = new QTreeWidgetItem(MainGrid);
        FillRow(row, name);
        MainGrid->setCurrentItem(row);
    }
    UpdateButtons();
}

void TEditDeviceListForm::Button_EditClick() {
    QTreeWidgetItem* row = MainGrid->currentItem();
    const QString name = row ? row->text(eDeviceColumn_Device) : QString();
    if (!name.isEmpty()) {
        const QString chosen = ChooseDevice(name, "Mode=Choose");
        // Refills the same row, so the device keeps its place in the order. An empty choice leaves
        // the row as it was.
        if (!chosen.isEmpty()) FillRow(row, chosen);
    }
    UpdateButtons();
}

void TEditDeviceListForm::Button_RemoveClick() {
    QTreeWidgetItem* row = MainGrid->currentItem();
    const QString name = row ? row->text(eDeviceColumn_Device) : QString();
    // The name is tested first, so no question is asked without a current row. Deleting a
    // QTreeWidgetItem also takes it out of its tree.
    if (!name.isEmpty() &&
        ConfirmNoYesWithCaption(QStringLiteral("Confirm Delete ") + name + QStringLiteral(" Device"),
                                QStringLiteral("Do you wish to delete the Device ") + name))
        delete row;
    UpdateButtons();
}

// ATo is the index after the row has been taken out. For A, B, C, a move from 0 to 1 leaves B, C
// and inserts A at 1: B, A, C. A move from 2 to 1 gives A, C, B. Both indexes must be valid, which
// the two callers check.
void TEditDeviceListForm::MoveRow(int AFrom, int ATo) {
    MainGrid->setUpdatesEnabled(false);
    // Taking the row out detaches it without deleting it, and the insert gives it back to the
    // tree. The current row shifts to another one meanwhile, so it is set again below, letting
    // repeated clicks move the same device.
    QTreeWidgetItem* row = MainGrid->takeTopLevelItem(AFrom);
    MainGrid->insertTopLevelItem(ATo, row);
    MainGrid->setCurrentItem(row);
    MainGrid->setUpdatesEnabled(true);
    UpdateButtons();
}

void TEditDeviceListForm::Button_MoveUpClick() {
    // Without a current item the index is -1, which the test below rejects along with the first
    // row.
    const int index = MainGrid->indexOfTopLevelItem(MainGrid->currentItem());
    if (index > 0) MoveRow(index, index - 1);
}

void TEditDeviceListForm::Button_MoveDownClick() {
    const int index = MainGrid->indexOfTopLevelItem(MainGrid->currentItem());
    if (index >= 0 && index < MainGrid->topLevelItemCount() - 1) MoveRow(index, index + 1);
}

bool EditDeviceList(QStringList& ANames, QWidget* AOwner) {
    TEditDeviceListForm form(AOwner, ANames);
    if (form.ShowModal() != mrOk) return false;
    // The names must be read while the form still exists, as they live in its grid.
    ANames = form.Names();
    return true;
}

} // namespace gatecraft
