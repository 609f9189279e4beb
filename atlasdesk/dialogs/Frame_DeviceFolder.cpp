/*
 * Edits an ordered list of folders held in a tree widget, each row carrying a display path, the
 * path as given and a check box. The owner fills the list with Clear and AddRow, then calls
 * UpdateButtons, since neither of the two refreshes the buttons; it reads the result back row by
 * row. The button handlers change the rows only and finish by updating which buttons are enabled.
 */
#include "atlasdesk/dialogs/Frame_DeviceFolder.h"
#include "atlasdesk/dialogs/NamedControls.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "rtl/binding/Rt_Dialogs.h"

namespace atlasdesk {

namespace {

QString FolderKeyOf(const QString& Path) {
    QString key = Path.trimmed();
    while (key.endsWith(u'\\') || key.endsWith(u'/'))
        key.chop(1);
    return key.toLower();
}

} // namespace

// A path that already ends in a forward slash is returned unchanged, so "D:/Lib/" gets no
// backslash.
QString WithTrailingBackslash(const QString& Path) {
    return Path.endsWith(u'\\') || Path.endsWith(u'/') ? Path : Path + u'\\';
}

TDeviceFolderFrame::TDeviceFolderFrame(QWidget* Owner)
    : QFrame(Owner) {
    setObjectName(QStringLiteral("DeviceFolderFrame"));
    Grid_DeviceFolder = new QTreeWidget(this);
    Grid_DeviceFolder->setObjectName(QStringLiteral("Grid_DeviceFolder"));
    Grid_DeviceFolder->setRootIsDecorated(false);
    Grid_DeviceFolder->setHeaderLabels(
        {QStringLiteral("Device Sheet Folders"), QStringLiteral("Include Sub-folders")});
    Grid_DeviceFolder->setColumnWidth(0, 380);
    Grid_DeviceFolder->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Grid_DeviceFolder->setTextElideMode(Qt::ElideMiddle);
    Button_Add = NamedControl<QPushButton>(this, "Button_Add", QStringLiteral("&Add..."));
    Button_Remove = NamedControl<QPushButton>(this, "Button_Remove", QStringLiteral("&Remove"));
    Button_MoveUp = NamedControl<QPushButton>(this, "Button_MoveUp", QStringLiteral("Move &Up"));
    Button_MoveDown = NamedControl<QPushButton>(this, "Button_MoveDown", QStringLiteral("Move &Down"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Grid_DeviceFolder);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {Button_Add, Button_Remove, Button_MoveUp, Button_MoveDown})
        buttons->addWidget(button);
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(Button_Add, &QPushButton::clicked, this, [this] { Button_AddClick(); });
    connect(Button_Remove, &QPushButton::clicked, this, [this] { Button_RemoveClick(); });
    connect(Button_MoveUp, &QPushButton::clicked, this, [this] { Button_MoveUpClick(); });
    connect(Button_MoveDown, &QPushButton::clicked, this, [this] { Button_MoveDownClick(); });
    connect(Grid_DeviceFolder, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    // Has to come after all four buttons are created, because it dereferences them.
    UpdateButtons();
}

void TDeviceFolderFrame::Clear() {
    Grid_DeviceFolder->clear();
}

void TDeviceFolderFrame::AddRow(const QString& Path, bool IncludeSubFolders) {
    auto* row = new QTreeWidgetItem(Grid_DeviceFolder, {WithTrailingBackslash(Path)});
    // Without the editable flag the shown path cannot be changed in place, so it cannot drift from
    // the path stored below.
    row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    row->setCheckState(1, IncludeSubFolders ? Qt::Checked : Qt::Unchecked);
    row->setToolTip(0, row->text(0));
    // The given text is kept beside the displayed one, so that "Sheets" shown as "Sheets\" can
    // still be read back as "Sheets".
    row->setData(0, Qt::UserRole, Path);
}

// Row must lie between 0 and RowCount() - 1, as for the other row getters: topLevelItem returns
// null outside that range and the result is dereferenced.
QString TDeviceFolderFrame::RowStoredPath(int Row) const {
    return Grid_DeviceFolder->topLevelItem(Row)->data(0, Qt::UserRole).toString();
}

int TDeviceFolderFrame::RowCount() const {
    return Grid_DeviceFolder->topLevelItemCount();
}

QString TDeviceFolderFrame::RowPath(int Row) const {
    return Grid_DeviceFolder->topLevelItem(Row)->text(0);
}

bool TDeviceFolderFrame::RowIncludesSubFolders(int Row) const {
    return Grid_DeviceFolder->topLevelItem(Row)->checkState(1) == Qt::Checked;
}

bool TDeviceFolderFrame::HasFolder(const QString& Path) const {
    for (int i = 0; i < RowCount(); ++i)
        if (FolderKeyOf(RowPath(i)) == FolderKeyOf(Path)) return true;
    return false;
}

void TDeviceFolderFrame::Button_AddClick() {
    const QString chosen = RunBrowseForFolderDialog(QStringLiteral("Select Device Sheet Folder"), BaseFolder);
    if (!chosen.isEmpty()) {
        // Remembered even when the folder turns out to be a duplicate, so the next browse starts
        // from there.
        BaseFolder = chosen;
        if (HasFolder(chosen))
            ShowInfo(QStringLiteral("Folder Path Already Exists"), QStringLiteral("Device Sheet Folders"));
        else
            AddRow(WithTrailingBackslash(chosen), false);
    }
    UpdateButtons();
}

void TDeviceFolderFrame::Button_RemoveClick() {
    // The selection comes back as a separate list, and a deleted item removes itself from the
    // tree, so deleting does not disturb the walk.
    qDeleteAll(Grid_DeviceFolder->selectedItems());
    UpdateButtons();
}

// Step is -1 for up and 1 for down. Callers make sure that there is at least one row and that the
// row at the leading edge is not selected; with an empty list the loop would start beyond its end.
// For rows A B C D with B and C selected, moving up takes B to index 0 (B A C D), then C to index
// 1 (B C A D).
void TDeviceFolderFrame::MoveSelected(int Step) {
    const int count = RowCount();
    // From the neighbour of the moving edge inwards, so a block moves as a block.
    const int first = Step < 0 ? 1 : count - 2;
    const int end = Step < 0 ? count : -1;
    std::vector<QTreeWidgetItem*> moved;
    for (int i = first; i != end; i -= Step) {
        QTreeWidgetItem* row = Grid_DeviceFolder->topLevelItem(i);
        if (!row->isSelected()) continue;
        // Taking a row out of the tree drops its selection, so moved rows are noted and selected
        // again after the loop.
        Grid_DeviceFolder->takeTopLevelItem(i);
        Grid_DeviceFolder->insertTopLevelItem(i + Step, row);
        moved.push_back(row);
    }
    for (QTreeWidgetItem* row : moved)
        row->setSelected(true);
    UpdateButtons();
}

void TDeviceFolderFrame::Button_MoveUpClick() {
    // When the top row is selected nothing moves, not even other selected rows further down, so
    // the block keeps its shape.
    if (RowCount() == 0 || Grid_DeviceFolder->topLevelItem(0)->isSelected()) return;
    MoveSelected(-1);
}

void TDeviceFolderFrame::Button_MoveDownClick() {
    if (RowCount() == 0 || Grid_DeviceFolder->topLevelItem(RowCount() - 1)->isSelected()) return;
    MoveSelected(1);
}

void TDeviceFolderFrame::UpdateButtons() {
    const bool any = !Grid_DeviceFolder->selectedItems().isEmpty();
    const int count = RowCount();
    Button_Remove->setEnabled(any);
    // The count is tested before the first row is dereferenced. These conditions match the early
    // returns in the move handlers.
    Button_MoveUp->setEnabled(any && count > 0 && !Grid_DeviceFolder->topLevelItem(0)->isSelected());
    Button_MoveDown->setEnabled(any && count > 0 &&
                                !Grid_DeviceFolder->topLevelItem(count - 1)->isSelected());
}

} // namespace atlasdesk
