#include "atlasdesk/panels/TreeStateStorage.h"

#include <QItemSelectionModel>
#include <QTreeView>

#include "atlasdesk/messages/MessagesManager.h"

namespace atlasdesk {

TTreeStateStorage::TTreeStateStorage(int KeyColumn)
    : FKeyColumn(std::max(0, KeyColumn)) {}

QString TTreeStateStorage::KeyOf(const QModelIndex& Row) const {
    QString key = Row.siblingAtColumn(FKeyColumn).data().toString();
    if (!FSuffix.isEmpty() && key.endsWith(FSuffix)) key.chop(FSuffix.size());
    return key;
}

void TTreeStateStorage::SaveState(const QTreeView& Tree) {
    FStates.clear();
    if (!Tree.model()) return;
    const QModelIndex top = Tree.indexAt(QPoint(1, 1)).siblingAtColumn(0);
    Save(Tree, QModelIndex(), FStates, top);
}

void TTreeStateStorage::Save(const QTreeView& Tree, const QModelIndex& Parent,
                             std::vector<std::unique_ptr<TNodeState>>& Into,
                             const QModelIndex& TopRow) const {
    const QAbstractItemModel* model = Tree.model();
    for (int row = 0; row < model->rowCount(Parent); ++row) {
        const QModelIndex index = model->index(row, 0, Parent);
        auto state = std::make_unique<TNodeState>();
        state->Key = KeyOf(index);
        state->Expanded = Tree.isExpanded(index);
        state->Selected = Tree.selectionModel() && Tree.selectionModel()->isRowSelected(row, Parent);
        state->Top = index == TopRow;
        Save(Tree, index, state->Children, TopRow);
        Into.push_back(std::move(state));
    }
}

void TTreeStateStorage::RestoreState(QTreeView& Tree) const {
    if (!Tree.model()) return;
    Restore(Tree, QModelIndex(), &FStates, false);
    // Once everything is expanded, the top row can be scrolled to where it was.
    Restore(Tree, QModelIndex(), &FStates, true);
}

void TTreeStateStorage::Restore(QTreeView& Tree, const QModelIndex& Parent,
                                const std::vector<std::unique_ptr<TNodeState>>* States,
                                bool ScrollOnly) const {
    QAbstractItemModel* model = Tree.model();
    for (int row = 0; row < model->rowCount(Parent); ++row) {
        const QModelIndex index = model->index(row, 0, Parent);
        const TNodeState* state = nullptr;
        if (States) {
            const QString key = KeyOf(index);
            for (const auto& candidate : *States)
                if (SameAsciiText(candidate->Key, key)) {
                    state = candidate.get();
                    break;
                }
        }
        if (ScrollOnly) {
            if (!state) continue;
            if (state->Top) {
                Tree.scrollTo(index, QAbstractItemView::PositionAtTop);
                continue;
            }
            Restore(Tree, index, &state->Children, true);
            continue;
        }
        if (!state) {
            if (FNewNode) FNewNode(index);
            Restore(Tree, index, nullptr, false);
            continue;
        }
        Tree.setExpanded(index, state->Expanded);
        if (QItemSelectionModel* selection = Tree.selectionModel())
            selection->select(
                index, (state->Selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) |
                           QItemSelectionModel::Rows);
        if (state->Top) Tree.scrollTo(index, QAbstractItemView::PositionAtTop);
        Restore(Tree, index, &state->Children, false);
    }
}

} // namespace atlasdesk
