/*
 * Lets the user tick which columns of a tree view are shown. The constructor copies the header's
 * present state into a check list, and ApplyChoice writes the ticks back to the header. Nothing in
 * the grid changes until the dialog has been confirmed, so cancelling needs no undo. The grid is
 * held by reference and must outlive the editor.
 */
#include "chainwarden/forms/NMColumnVisibilityEditor.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QTreeView>
#include <QVBoxLayout>

#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/controls/buttons/WinXPButtons.h"

namespace chainwarden {

TNMColumnVisibilityEditor::TNMColumnVisibilityEditor(QTreeView& Grid, QWidget* Owner)
    : TServerDialog(Owner)
    , FGrid(Grid) {
    setObjectName(QStringLiteral("NMColumnVisibilityEditor"));
    setWindowTitle(QStringLiteral("Hide / Show Columns"));
    resize(260, 340);
    auto* layout = new QVBoxLayout(this);
    listColumns = new QListWidget(this);
    listColumns->setObjectName(QStringLiteral("listColumns"));
    layout->addWidget(listColumns, 1);
    QHeaderView* header = Grid.header();
    for (int visual = 0; visual < header->count(); ++visual) {
        // Rows follow the on-screen order, but each stores its logical index, which is what the
        // header's hide calls expect. With column 2 dragged to the front of 0, 1, 2, the rows
        // carry 2, 0, 1.
        const int logical = header->logicalIndex(visual);
        auto* item =
            new QListWidgetItem(Grid.model()->headerData(logical, Qt::Horizontal).toString(), listColumns);
        item->setData(Qt::UserRole, logical);
        item->setCheckState(header->isSectionHidden(logical) ? Qt::Unchecked : Qt::Checked);
    }
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    auto* ok = CreateDialogButton(this, this, QStringLiteral("btnOK"), QStringLiteral("OK"), mrOk);
    ok->SetDefault(true);
    auto* cancel =
        CreateDialogButton(this, this, QStringLiteral("btnCancel"), QStringLiteral("Cancel"), mrCancel);
    cancel->SetCancel(true);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    Loaded();
}

void TNMColumnVisibilityEditor::ApplyChoice() {
    QHeaderView* header = FGrid.header();
    int shown = 0;
    // The ticks are counted before any section is touched, because the fallback for row 0 depends
    // on the total.
    for (int row = 0; row < listColumns->count(); ++row)
        shown += listColumns->item(row)->checkState() == Qt::Checked;
    for (int row = 0; row < listColumns->count(); ++row) {
        const QListWidgetItem* item = listColumns->item(row);
        // A grid without columns could not be given any back.
        const bool visible = item->checkState() == Qt::Checked || (shown == 0 && row == 0);
        header->setSectionHidden(item->data(Qt::UserRole).toInt(), !visible);
    }
}

bool EditColumnVisibility(QTreeView& Grid, QWidget* Owner) {
    TNMColumnVisibilityEditor editor(Grid, Owner);
    if (editor.ShowModal() != mrOk) return false;
    editor.ApplyChoice();
    return true;
}

} // namespace chainwarden
