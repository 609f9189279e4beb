/*
 * Builds the read-only dialog that lists devices found on JTAG channels, and the grid and row
 * helpers that the device list editor also uses. A caller constructs the form and then hands the
 * channels to ShowDevices, which makes a top-level row for each non-null channel and child rows
 * for its devices. A child row keeps its device name in a hidden column, and a double-click reads
 * the name back from there, so the visible Device text may differ from the lookup key. Cells are
 * addressed through TDeviceListColumn, so its order must match the captions.
 */
#include "gatecraft/forms/Form_DeviceInformation.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/controls/buttons/WinXPButtons.h"
#include "rtl/controls/containers/XPPanels.h"
#include "rtl/device/Rt_KorvoDeviceBinders.h"
#include "rtl/device/Rt_KorvoDevices.h"

namespace gatecraft {

namespace {

// Clamps each channel at 0: with a step of 12, 255 becomes 243 and 5 becomes 0 instead of going
// negative.
QColor Darkened(const QColor& AColor, int AStep) {
    return QColor(std::max(AColor.red() - AStep, 0), std::max(AColor.green() - AStep, 0),
                  std::max(AColor.blue() - AStep, 0));
}

} // namespace

// The captions must follow the order of TDeviceListColumn. DeviceId has to stay last, because the
// grid without it simply has 7 columns, and an index after it would shift.
QTreeWidget* MakeDeviceGrid(QWidget* AParent, bool AWithDeviceId) {
    auto* grid = new QTreeWidget(AParent);
    grid->setObjectName(QStringLiteral("MainGrid"));
    QStringList captions{QStringLiteral("Vendor"),      QStringLiteral("Family"),
                         QStringLiteral("Device"),      QStringLiteral("Package"),
                         QStringLiteral("Speed Grade"), QStringLiteral("Temperature Grade"),
                         QStringLiteral("ID Code")};
    if (AWithDeviceId) captions << QStringLiteral("DeviceId");
    grid->setColumnCount(captions.size());
    grid->setHeaderLabels(captions);
    grid->setToolTip(QStringLiteral("User Specified"));
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Dragging a header changes the visual order only; the logical column indexes used to read and
    // write cells stay valid.
    grid->header()->setSectionsMovable(true);
    grid->header()->setSectionResizeMode(QHeaderView::Stretch);
    // Only the grid with DeviceId nests rows, devices under their port, so only that one needs
    // expand marks.
    grid->setRootIsDecorated(AWithDeviceId);
    if (AWithDeviceId) grid->setColumnHidden(eDeviceColumn_DeviceId, true);
    return grid;
}

TXPExtPanel* AddGridAndButtonPanel(QWidget* AForm, QTreeWidget* AGrid) {
    auto* layout = new QVBoxLayout(AForm);
    layout->addWidget(AGrid);
    auto* panel = new TXPExtPanel(AForm);
    panel->setObjectName(QStringLiteral("Panel_Button"));
    panel->setFixedHeight(36);
    layout->addWidget(panel);
    // Installed as the panel's layout and owned by it. Both forms fetch it again with
    // panel->layout() and cast it to QHBoxLayout, so the type here must not change alone.
    new QHBoxLayout(panel);
    return panel;
}

// Pads with zeros on the left: 0x1A2B3C gives "$001A2B3C".
QString IdCodeText(uint32_t AIdCode) {
    return u'$' + QStringLiteral("%1").arg(AIdCode, 8, 16, QLatin1Char('0')).toUpper();
}

// AInfo must not be null. The Device cell is left to the caller, which may show a name other than
// the catalogue's.
void FillDeviceInformation(QTreeWidgetItem* ARow, const InterfacePtr<IDeviceInformation>& AInfo) {
    ARow->setText(eDeviceColumn_Vendor, AInfo->GetVendorName());
    ARow->setText(eDeviceColumn_Family, AInfo->GetFamilyName());
    ARow->setText(eDeviceColumn_Package, AInfo->GetPackageDescription());
    ARow->setText(eDeviceColumn_SpeedGrade, AInfo->GetSpeedGradeDescription());
    ARow->setText(eDeviceColumn_TemperatureGrade, AInfo->GetTemperatureGradeDescription());
    ARow->setText(eDeviceColumn_IdCode, IdCodeText(AInfo->GetIdCode()));
    // The ID Code column stands out a little from the grid.
    if (QTreeWidget* grid = ARow->treeWidget())
        ARow->setBackground(eDeviceColumn_IdCode, Darkened(grid->palette().color(QPalette::Base), 12));
}

// AKind indexes the table after a range check, and a value outside 0 to 2 gives an empty kind.
// Index 1 with a total of 3 gives "Scanning Hard-Devices JTAG Chains - Found 3 Devices"; a total
// of 0 reads "0 Devices".
QString DeviceListCaption(TChannel AKind, int32_t ATotal) {
    static const char* const kinds[] = {"Tessaplex", "Hard-Devices", "Soft-Devices"};
    const QString kind = AKind >= 0 && AKind < 3 ? QString::fromLatin1(kinds[AKind]) : QString();
    const QString found =
        ATotal == 1 ? QStringLiteral("One Device") : QStringLiteral("%1 Devices").arg(ATotal);
    return QStringLiteral("Scanning ") + kind + QStringLiteral(" JTAG Chains - Found ") + found;
}

TDeviceListForm::TDeviceListForm(QWidget* AOwner)
    : TServerDialog(AOwner, true) {
    setObjectName(QStringLiteral("DeviceListForm"));
    setWindowTitle(QStringLiteral("Device List"));
    resize(640, 360);
    MainGrid = MakeDeviceGrid(this, true);
    Panel_Button = AddGridAndButtonPanel(this, MainGrid);
    auto* buttons = static_cast<QHBoxLayout*>(Panel_Button->layout());
    buttons->addStretch();
    Button_OK =
        CreateDialogButton(this, Panel_Button, QStringLiteral("Button_OK"), QStringLiteral("Close"), mrOk);
    Button_OK->SetDefault(true);
    Button_OK->SetCancel(true);
    buttons->addWidget(Button_OK);
    QObject::connect(MainGrid, &QTreeWidget::itemDoubleClicked, this, [this] { MainGridDblClick(); });
    Loaded();
}

// Replaces the whole grid content, so it can be called again for another scan. Null channels are
// skipped both in the count and in the rows.
void TDeviceListForm::ShowDevices(const std::vector<InterfacePtr<IJTagChannel>>& AChannels, TChannel AKind) {
    int32_t total = 0;
    for (const auto& channel : AChannels)
        if (channel) total += channel->GetDeviceCount();
    setWindowTitle(DeviceListCaption(AKind, total));
    // Package, speed and temperature grade are shown for hard chains only. The columns are set on
    // each call, since an earlier call may have hidden them.
    const bool hard = AKind == eChannel_Hard;
    for (int column : {eDeviceColumn_Package, eDeviceColumn_SpeedGrade, eDeviceColumn_TemperatureGrade})
        MainGrid->setColumnHidden(column, !hard);
    MainGrid->clear();
    MainGrid->setUpdatesEnabled(false);
    const InterfacePtr<IDeviceManager> manager = GetDeviceManager();
    for (const auto& channel : AChannels) {
        if (!channel) continue;
        auto* top = new QTreeWidgetItem(MainGrid);
        const InterfacePtr<IJtagPort> port = channel->GetOwnerJtagPort();
        top->setText(0, port ? port->GetShortDescription() : QString());
        // Works only once the item belongs to a tree, which the constructor above has seen to. The
        // port description then runs across all columns.
        top->setFirstColumnSpanned(true);
        for (int32_t i = 0; i < channel->GetDeviceCount(); ++i) {
            const InterfacePtr<IJTagDevice> device = channel->GetDevice(i);
            if (!device) continue;
            auto* row = new QTreeWidgetItem(top);
            const uint32_t idCode = device->GetIdCodeFromDevice();
            QString name = device->GetCurrentDeviceName();
            // Keeps the hidden cell of a device row non-empty; a port row leaves it empty, which
            // is how MainGridDblClick tells them apart.
            if (name.isEmpty()) name = QStringLiteral("Unknown");
            row->setText(eDeviceColumn_DeviceId, name);
            const InterfacePtr<IDeviceInformation> info =
                manager ? manager->GetDeviceInformation(name) : nullptr;
            if (!info) continue;
            // The generic entry does not identify the chip, so the row takes its name from the
            // BSDL entity, if there is one, and its vendor and ID code from the value read from
            // the device.
            if (name.compare(QStringLiteral("GenericDevice"), Qt::CaseInsensitive) == 0) {
                const InterfacePtr<IBSDLEntity> entity = device->GetBSDL();
                row->setText(eDeviceColumn_Device,
                             entity ? entity->GetName() + QStringLiteral("(BSDL)") : name);
                // Bits 1 to 11 of a JTAG IDCODE hold the manufacturer identity and bit 0 is fixed
                // at 1: 0x00000093 shifted and masked gives 0x49.
                row->setText(eDeviceColumn_Vendor, GetJedecManufacturerName((idCode >> 1) & 0x7FF));
                for (int column : {eDeviceColumn_Family, eDeviceColumn_Package, eDeviceColumn_SpeedGrade,
                                   eDeviceColumn_TemperatureGrade})
                    row->setText(column, QStringLiteral("Unknown"));
                row->setText(eDeviceColumn_IdCode, IdCodeText(idCode));
            } else {
                row->setText(eDeviceColumn_Device, name);
                FillDeviceInformation(row, info);
            }
        }
        top->setExpanded(true);
    }
    MainGrid->setUpdatesEnabled(true);
}

void TDeviceListForm::MainGridDblClick() {
    const QTreeWidgetItem* row = MainGrid->currentItem();
    const QString name = row ? row->text(eDeviceColumn_DeviceId) : QString();
    if (name.isEmpty()) return;
    const InterfacePtr<IDeviceManager> manager = GetDeviceManager();
    const InterfacePtr<IKorvoDevice> device = manager ? manager->GetDevice(name) : nullptr;
    if (!device) return;
    // The device obtained from the manager is given back on both paths, and an exception from the
    // dialog still reaches the caller after the release.
    try {
        device->ShowAboutDialog();
    } catch (...) {
        manager->ReleaseDevice(device);
        throw;
    }
    manager->ReleaseDevice(device);
}

} // namespace gatecraft
