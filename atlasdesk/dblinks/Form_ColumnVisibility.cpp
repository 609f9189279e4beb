/*
 * Sorts a table view's columns into a hidden list and a shown list and writes the result back to
 * the view. The constructor fills both lists from the header, and each row carries its logical
 * column number, which ties it to the grid wherever the row goes. Buttons and double-clicks only
 * move rows between or within the lists, so cancelling leaves the grid as it was. Apply is the one
 * step that changes the grid, and EditColumnVisibility calls it after an OK from the dialog or the
 * dialog hook.
 */
#include "atlasdesk/dblinks/Form_ColumnVisibility.h"

#include <QAbstractItemModel>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "rtl/binding/Rt_Dialogs.h"

namespace atlasdesk {

namespace {

QPushButton* Button(QWidget* Parent, const char* Name, const char* Caption) {
    auto* button = new QPushButton(QString::fromUtf8(Caption), Parent);
    button->setObjectName(QLatin1String(Name));
    return button;
}

// The logical column goes into UserRole because the header text is no key: it can be empty or the
// same for two columns.
QListWidgetItem* ColumnItem(QTableView& Grid, int Column) {
    auto* item = new QListWidgetItem(
        Grid.model() ? Grid.model()->headerData(Column, Qt::Horizontal).toString() : QString());
    item->setData(Qt::UserRole, Column);
    return item;
}

} // namespace

TColumnVisibilityEditor::TColumnVisibilityEditor(QTableView& Grid, QWidget* Parent)
    : QDialog(Parent)
    , FGrid(Grid) {
    setObjectName(QStringLiteral("ColumnVisibilityEditor"));
    setWindowTitle(QStringLiteral("Hide / Show Columns"));
    Grid_Hidden = new QListWidget(this);
    Grid_Hidden->setObjectName(QStringLiteral("Grid_Hidden"));
    Grid_Visible = new QListWidget(this);
    Grid_Visible->setObjectName(QStringLiteral("Grid_Visible"));
    for (QListWidget* list : {Grid_Hidden, Grid_Visible})
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Button_Show = Button(this, "Button_Show", ">");
    Button_Hide = Button(this, "Button_Hide", "<");
    Button_ShowAll = Button(this, "Button_ShowAll", ">>");
    Button_HideAll = Button(this, "Button_HideAll", "<<");
    Button_Up = Button(this, "Button_Up", "Move &Up");
    Button_Down = Button(this, "Button_Down", "Move &Down");
    Button_OK = Button(this, "Button_OK", "OK");
    Button_Cancel = Button(this, "Button_Cancel", "Cancel");

    const QHeaderView* header = Grid.horizontalHeader();
    const int columns = Grid.model() ? Grid.model()->columnCount() : 0;
    for (int c = 0; c < columns; ++c)
        if (Grid.isColumnHidden(c)) Grid_Hidden->addItem(ColumnItem(Grid, c));
    // Walking the visual positions and asking the header for the logical column gives the order on
    // screen, even after columns were dragged. Hidden columns have visual positions too and are
    // skipped here.
    for (int visual = 0; visual < columns; ++visual)
        if (const int c = header->logicalIndex(visual); !Grid.isColumnHidden(c))
            Grid_Visible->addItem(ColumnItem(Grid, c));
    if (Grid_Visible->count() > 0) Grid_Visible->setCurrentRow(0);

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("(Order is Not Significant)"), this), 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("(Order is Grid Display Order)"), this), 0, 2);
    layout->addWidget(Grid_Hidden, 1, 0);
    auto* middle = new QVBoxLayout;
    for (QPushButton* button : {Button_Show, Button_Hide, Button_ShowAll, Button_HideAll})
        middle->addWidget(button);
    middle->addStretch();
    layout->addLayout(middle, 1, 1);
    layout->addWidget(Grid_Visible, 1, 2);
    auto* right = new QVBoxLayout;
    for (QPushButton* button : {Button_Up, Button_Down})
        right->addWidget(button);
    right->addStretch();
    right->addWidget(Button_OK);
    right->addWidget(Button_Cancel);
    layout->addLayout(right, 1, 3);

    connect(Button_Show, &QPushButton::clicked, this,
            [this] { MoveRows(*Grid_Hidden, *Grid_Visible, false); });
    connect(Button_Hide, &QPushButton::clicked, this,
            [this] { MoveRows(*Grid_Visible, *Grid_Hidden, false); });
    connect(Button_ShowAll, &QPushButton::clicked, this,
            [this] { MoveRows(*Grid_Hidden, *Grid_Visible, true); });
    connect(Button_HideAll, &QPushButton::clicked, this,
            [this] { MoveRows(*Grid_Visible, *Grid_Hidden, true); });
    connect(Grid_Hidden, &QListWidget::itemDoubleClicked, this,
            [this] { MoveRows(*Grid_Hidden, *Grid_Visible, false); });
    connect(Grid_Visible, &QListWidget::itemDoubleClicked, this,
            [this] { MoveRows(*Grid_Visible, *Grid_Hidden, false); });
    connect(Button_Up, &QPushButton::clicked, this, [this] { MoveFocused(-1); });
    connect(Button_Down, &QPushButton::clicked, this, [this] { MoveFocused(1); });
    connect(Grid_Visible, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
    connect(Button_OK, &QPushButton::clicked, this, [this] { TryAccept(); });
    connect(Button_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    UpdateButtons();
}

// Going backwards keeps the row numbers still to be visited valid, as takeItem shifts only the
// rows after it. The moved rows arrive reversed: with rows 1 and 3 selected, 3 is appended first
// and 1 after it.
void TColumnVisibilityEditor::MoveRows(QListWidget& From, QListWidget& To, bool All) {
    for (int row = From.count() - 1; row >= 0; --row)
        if (All || From.item(row)->isSelected()) To.addItem(From.takeItem(row));
}

void TColumnVisibilityEditor::MoveFocused(int Step) {
    const int row = Grid_Visible->currentRow();
    const int target = row + Step;
    if (row < 0 || target < 0 || target >= Grid_Visible->count()) return;
    // The target counts with the row already taken out: when row 1 moves down, its follower slides
    // to 1, and inserting at 2 lands behind it. The current row is set again so that repeated
    // clicks carry on with the same column.
    QListWidgetItem* item = Grid_Visible->takeItem(row);
    Grid_Visible->insertItem(target, item);
    Grid_Visible->setCurrentRow(target);
}

void TColumnVisibilityEditor::UpdateButtons() {
    const int row = Grid_Visible->currentRow();
    Button_Up->setEnabled(row > 0);
    Button_Down->setEnabled(row >= 0 && row < Grid_Visible->count() - 1);
}

void TColumnVisibilityEditor::TryAccept() {
    if (Grid_Visible->count() == 0) {
        ShowError(QStringLiteral("At least one column must be visible."));
        return;
    }
    accept();
}

void TColumnVisibilityEditor::Apply() {
    FGrid.setUpdatesEnabled(false);
    for (int row = 0; row < Grid_Hidden->count(); ++row)
        FGrid.setColumnHidden(Grid_Hidden->item(row)->data(Qt::UserRole).toInt(), true);
    QHeaderView* header = FGrid.horizontalHeader();
    // Rows are placed from the left, so positions 0 to row - 1 are final and the next column comes
    // from row or further right. visualIndex is read afresh because earlier moves shift the rest.
    // With A, B, C, D on screen and C, A in the list, C moves from 2 to 0, giving C, A, B, D, and
    // A already stands at 1; the hidden columns end up behind.
    for (int row = 0; row < Grid_Visible->count(); ++row) {
        const int column = Grid_Visible->item(row)->data(Qt::UserRole).toInt();
        FGrid.setColumnHidden(column, false);
        header->moveSection(header->visualIndex(column), row);
    }
    FGrid.setUpdatesEnabled(true);
}

bool EditColumnVisibility(QTableView& Grid) {
    TColumnVisibilityEditor editor(Grid);
    TDialogRequest request;
    request.Caption = editor.windowTitle();
    request.Kind = mtCustom;
    request.Buttons = TMsgDlgButtons{mbOK, mbCancel};
    int32_t answer = mrNone;
    if (AnswerByDialogHook(request, answer)) {
        if (answer != mrOk) return false;
        editor.Apply();
        return true;
    }
    if (editor.exec() != QDialog::Accepted) return false;
    editor.Apply();
    return true;
}

} // namespace atlasdesk
