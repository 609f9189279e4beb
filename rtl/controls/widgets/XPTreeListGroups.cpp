// Grouping of the tree list's rows by the text of one column, and the group panel that
// chooses the column.
#include <map>

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStandardItemModel>

#include "rtl/controls/widgets/XPTreeList.h"

namespace {

// Marks a group row (the next role holds its text); its node data is -1, so no caller takes
// it for a record. Far from the roles the grids' owners keep their own data in.
constexpr int cGroupRowRole = Qt::UserRole + 0x4700;

} // namespace

bool TXPTreeList::IsGroupNode(const TdxTreeListNode* Node) const {
    return Node && Node->data(cGroupRowRole).toBool();
}

TdxTreeListNode* TXPTreeList::GroupNode(const QString& Value) const {
    for (int i = 0; i < FModel->rowCount(); ++i)
        if (QStandardItem* item = FModel->item(i, 0);
            IsGroupNode(item) && item->data(cGroupRowRole + 1).toString() == Value)
            return item;
    return nullptr;
}

std::vector<TdxTreeListNode*> TXPTreeList::DataNodes() const {
    std::vector<TdxTreeListNode*> nodes;
    for (int i = 0; i < FModel->rowCount(); ++i) {
        QStandardItem* item = FModel->item(i, 0);
        if (!IsGroupNode(item)) {
            nodes.push_back(item);
            continue;
        }
        for (int c = 0; c < item->rowCount(); ++c)
            nodes.push_back(item->child(c, 0));
    }
    return nodes;
}

TdxTreeListNode* TXPTreeList::MakeGroupNode(const QString& Value) {
    QList<QStandardItem*> groupRow;
    for (int c = 0; c < std::max(1, ColumnCount()); ++c) {
        auto* item =
            new QStandardItem(c == 0 ? FGroupColumn->Caption + QStringLiteral(" : ") + Value : QString());
        item->setEditable(false);
        // Groups keep the order of their texts whichever column sorts (a grid sorting by its
        // texts orders them by the caption's text already).
        if (FModel->sortRole() != Qt::DisplayRole) item->setData(Value.toCaseFolded(), FModel->sortRole());
        groupRow << item;
    }
    QFont bold = font();
    bold.setBold(true);
    groupRow.first()->setFont(bold);
    groupRow.first()->setData(true, cGroupRowRole);
    groupRow.first()->setData(Value, cGroupRowRole + 1);
    FModel->appendRow(groupRow);
    SetNodeData(groupRow.first(), -1);
    setFirstColumnSpanned(groupRow.first()->row(), QModelIndex(), true);
    setExpanded(groupRow.first()->index(), true);
    return groupRow.first();
}

void TXPTreeList::SetGroupColumn(TXPTreeListColumn* Column) {
    // Every row back to the top level, the group rows dropped.
    std::vector<QList<QStandardItem*>> rows;
    while (FModel->rowCount() > 0) {
        QList<QStandardItem*> top = FModel->takeRow(0);
        if (!top.isEmpty() && IsGroupNode(top.first())) {
            while (top.first()->rowCount() > 0)
                rows.push_back(top.first()->takeRow(0));
            qDeleteAll(top);
        } else {
            rows.push_back(top);
        }
    }
    FGroupColumn = Column && Column->Index() >= 0 ? Column : nullptr;
    const int column = FGroupColumn ? FGroupColumn->Index() : -1;
    std::map<QString, QStandardItem*> groups;
    for (QList<QStandardItem*>& row : rows) {
        if (column < 0) {
            FModel->appendRow(row);
            continue;
        }
        const QString value = column < row.size() && row[column] ? row[column]->text() : QString();
        QStandardItem*& group = groups[value];
        if (!group) group = MakeGroupNode(value);
        group->appendRow(row);
    }
    setRootIsDecorated(FGroupColumn != nullptr);
    ReSort();
}

void TXPTreeList::PlaceInGroup(TdxTreeListNode* Node) {
    if (!FGroupColumn || !Node || IsGroupNode(Node)) return;
    QStandardItem* from = Node->parent();
    const QString value = Values(Node, FGroupColumn->Index());
    if (from && IsGroupNode(from) && from->data(cGroupRowRole + 1).toString() == value) return;
    const bool selected = IsSelected(Node);
    const QList<QStandardItem*> row = from ? from->takeRow(Node->row()) : FModel->takeRow(Node->row());
    if (from && IsGroupNode(from) && from->rowCount() == 0) FModel->removeRow(from->row());
    TdxTreeListNode* group = GroupNode(value);
    if (!group) group = MakeGroupNode(value);
    group->appendRow(row);
    if (selected) SetSelected(Node, true);
    ReSort();
}

TXPTreeListGroupPanel::TXPTreeListGroupPanel(TXPTreeList* List, QWidget* Parent)
    : QWidget(Parent)
    , FList(List)
    , FBox(new QComboBox(this)) {
    setObjectName(QStringLiteral("GroupPanel"));
    FBox->setObjectName(QStringLiteral("GroupColumn"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(new QLabel(QStringLiteral("Group By:"), this));
    layout->addWidget(FBox);
    layout->addStretch();
    Sync();
    QObject::connect(FBox, &QComboBox::activated, this, [this](int Index) {
        FList->SetGroupColumn(Index > 0 ? FList->Columns(FBox->itemData(Index).toInt()) : nullptr);
    });
}

void TXPTreeListGroupPanel::Sync() {
    FBox->blockSignals(true);
    FBox->clear();
    FBox->addItem(QStringLiteral("(None)"), -1);
    for (int c = 0; c < FList->ColumnCount(); ++c) {
        FBox->addItem(FList->Columns(c)->Caption, c);
        if (FList->Columns(c) == FList->GroupColumn()) FBox->setCurrentIndex(FBox->count() - 1);
    }
    FBox->blockSignals(false);
}
