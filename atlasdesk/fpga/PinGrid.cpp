/*
 * Builds read-only grids with one row per record and keeps rows and records matched in both
 * directions. Each node carries its record index as node data, while FNodes leads from index to
 * node. Refresh writes every cell's text along with a sort key, and MakePinGrid makes the model
 * sort by that key. Fill has to run again when the number of records changes, since it alone
 * creates the rows.
 */
#include "atlasdesk/fpga/PinGrid.h"

#include <QBoxLayout>
#include <QDialog>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>

#include <algorithm>

#include "atlasdesk/dialogs/NamedControls.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/controls/widgets/XPTreeList.h"

namespace atlasdesk {

// Every field is assigned on each call, so nothing of an earlier pin remains; a null pin gives an
// empty bank and false flags.
void TDevicePinKinds::TakeKindsOf(IDevicePin* Pin) {
    PinBank = Pin ? Pin->GetIOBank() : QString();
    IOPin = Pin && Pin->GetIsIOPin();
    VREFPin = Pin && Pin->GetIsVREFPin();
    CLKPin = Pin && Pin->GetIsCLKPin();
    ConfigPin = Pin && Pin->GetIsSpecialPin();
}

// Captions must hold at least Count strings. The grid is a child of Owner, which deletes it.
TXPTreeList* MakePinGrid(QWidget* Owner, const char* const* Captions, int Count,
                         std::function<void(const QPoint& At)> OnMenu) {
    auto* grid = new TXPTreeList(Owner);
    grid->setObjectName(QStringLiteral("dbPinDetails"));
    for (int c = 0; c < Count; ++c) {
        grid->CreateColumn(QString::fromLatin1(Captions[c]), QString::fromLatin1(Captions[c]));
        grid->Columns(c)->ReadOnly = true;
    }
    grid->SetOptions(TdxTreeListOptions{aoColumnSizing, aoMultiSelect});
    // Rows sort by the key each cell keeps beside its text (see TRecordGrid::Refresh).
    grid->Model()->setSortRole(cSortKeyRole);
    grid->SelectionDrawStyle = sdsDefault;
    grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Qt emits customContextMenuRequested only under this policy. With Owner as context, the
    // handler is disconnected when Owner goes.
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(grid, &QWidget::customContextMenuRequested, Owner, std::move(OnMenu));
    return grid;
}

void AddOKCancel(QWidget* Owner, QBoxLayout* Buttons, QPushButton*& OK, QPushButton*& Cancel) {
    OK = NamedControl<QPushButton>(Owner, "btnOK", QStringLiteral("OK"));
    Cancel = NamedControl<QPushButton>(Owner, "btnCancel", QStringLiteral("Cancel"));
    Buttons->addWidget(OK);
    Buttons->addWidget(Cancel);
    // When Owner is not a QDialog, OK gets no click action here.
    if (auto* dialog = qobject_cast<QDialog*>(Owner))
        QObject::connect(OK, &QPushButton::clicked, dialog, [dialog] { dialog->done(mrOk); });
}

QString GridFlagText(bool Value) {
    return Value ? QStringLiteral("True") : QStringLiteral("False");
}

void TRecordGrid::Fill(const std::function<QStringList(int Record)>& Cells) {
    FGrid->ClearNodes();
    // Cleared together with the grid's nodes, because the stored pointers refer to them.
    FNodes.clear();
    for (size_t i = 0; i < FCount(); ++i) {
        TdxTreeListNode* node = FGrid->AddNode(nullptr, QStringList());
        FGrid->SetNodeData(node, int64_t(i));
        // Has to come before Refresh, which finds the row through FNodes.
        FNodes.push_back(node);
        Refresh(int(i), Cells(int(i)));
    }
    FGrid->SetGroupColumn(FGrid->GroupColumn());
    // A single fit to the contents; the header's resize mode is not changed.
    FGrid->header()->resizeSections(QHeaderView::ResizeToContents);
}

// An index without a row is ignored. When Cells is shorter than the column count, the remaining
// cells keep their texts.
void TRecordGrid::Refresh(int Record, const QStringList& Cells) {
    TdxTreeListNode* node = NodeOf(Record);
    if (!node) return;
    for (int c = 0; c < Cells.size(); ++c) {
        FGrid->SetValues(node, c, Cells[c]);
        const bool numbers =
            std::find(AlphaNumericColumns.begin(), AlphaNumericColumns.end(), c) != AlphaNumericColumns.end();
        // The key must be renewed with the text, otherwise the row would go on sorting by its
        // former value.
        if (QStandardItem* cell = FGrid->Model()->itemFromIndex(node->index().siblingAtColumn(c)))
            cell->setData(GridSortKey(Cells[c], numbers), cSortKeyRole);
    }
    // Done last, when the row already holds its new texts.
    FGrid->PlaceInGroup(node);
}

QStandardItem* TRecordGrid::NodeOf(int Record) const {
    return Record >= 0 && size_t(Record) < FNodes.size() ? FNodes[size_t(Record)] : nullptr;
}

void TRecordGrid::SetHidden(int Record, bool Hidden) {
    // A view addresses a row by its number under a parent, so a row inside a group needs the
    // group's index, and a top-level row the invalid one.
    if (TdxTreeListNode* node = NodeOf(Record))
        FGrid->setRowHidden(node->row(), node->parent() ? node->parent()->index() : QModelIndex(), Hidden);
}

// Case is folded away for either kind of key. With Numbers, "B7_1" becomes
// "b000000000007_000000000001", and "A02" gets the same key as "A2". A run of more than 12 digits
// is kept whole without padding, so order by value holds up to 12 digits.
QString GridSortKey(const QString& Text, bool Numbers) {
    const QString folded = Text.toCaseFolded();
    if (!Numbers) return folded;
    // Runs of digits padded to one width compare by value: "A2" before "A10".
    constexpr qsizetype cWidth = 12;
    QString key;
    for (qsizetype i = 0; i < folded.size();) {
        if (!folded[i].isDigit()) {
            key += folded[i++];
            continue;
        }
        qsizetype end = i;
        while (end < folded.size() && folded[end].isDigit())
            ++end;
        const QString run = folded.mid(i, end - i);
        key += QString(std::max<qsizetype>(0, cWidth - run.size()), u'0') + run;
        i = end;
    }
    return key;
}

// Node must point to a TdxTreeListNode. Data outside 0 to FCount() - 1 gives -1, meaning the row
// stands for no record.
int TRecordGrid::RecordOf(const void* Node) const {
    if (!Node) return -1;
    const int64_t data = FGrid->NodeData(static_cast<const TdxTreeListNode*>(Node));
    return data >= 0 && size_t(data) < FCount() ? int(data) : -1;
}

std::vector<int> TRecordGrid::Selected() const {
    std::vector<int> records;
    for (TdxTreeListNode* node : FGrid->SelectedNodes())
        if (const int record = RecordOf(node); record >= 0) records.push_back(record);
    // The focused row counts only when no selected row stands for a record, so the result can
    // still be empty.
    if (records.empty())
        if (const int record = RecordOf(FGrid->FocusedNode()); record >= 0) records.push_back(record);
    return records;
}

void TRecordGrid::ToggleColumn(int Column) {
    if (TXPTreeListColumn* column = FGrid->Columns(Column)) column->SetVisible(!column->Visible());
}

// Each index must name an existing column. The actions capture this object, so it has to outlive
// Menu, whose destruction ends the connections.
void TRecordGrid::AddColumnToggles(QMenu* Menu, std::initializer_list<int> Columns) {
    QMenu* columns = Menu->addMenu(QStringLiteral("Show/Hide Columns..."));
    for (const int c : Columns) {
        QAction* action = columns->addAction(FGrid->Columns(c)->Caption);
        action->setCheckable(true);
        action->setChecked(FGrid->Columns(c)->Visible());
        QObject::connect(action, &QAction::triggered, Menu, [this, c] { ToggleColumn(c); });
    }
}

} // namespace atlasdesk
