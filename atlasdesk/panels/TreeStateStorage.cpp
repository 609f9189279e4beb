#include "atlasdesk/panels/TreeStateStorage.h"

#include <QHash>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QTreeView>

namespace atlasdesk {

namespace {

// Keys match ignoring the case of A to Z only: those lowered, every other character kept.
QString AsciiLowered(const QString& Text) {
    QString lowered = Text;
    for (QChar& c : lowered)
        if (c >= u'A' && c <= u'Z') c = QChar(char16_t(c.unicode() + 32));
    return lowered;
}

} // namespace

TTreeStateStorage::TTreeStateStorage(int KeyColumn)
    : FKeyColumn(std::max(0, KeyColumn)) {}

QString TTreeStateStorage::KeyOf(const QModelIndex& Row) const {
    QString key = Row.siblingAtColumn(FKeyColumn).data().toString();
    if (!FSuffix.isEmpty() && key.endsWith(FSuffix)) key.chop(FSuffix.size());
    return key;
}

void TTreeStateStorage::SaveState(const QTreeView& Tree) {
    FStates.clear();
    FHasTop = false;
    if (!Tree.model()) return;
    // Unscrolled, the top row is the first shown one: asking the view would lay out every row
    // it still shows, which a rebuild is about to replace.
    QModelIndex top;
    if (Tree.verticalScrollBar()->value() == 0) {
        const QModelIndex root = Tree.rootIndex();
        const int rows = Tree.model()->rowCount(root);
        for (int row = 0; row < rows && !top.isValid(); ++row)
            if (!Tree.isRowHidden(row, root)) top = Tree.model()->index(row, 0, root);
    } else {
        top = Tree.indexAt(QPoint(1, 1)).siblingAtColumn(0);
    }
    // The top row is a shown row, so the walk below meets it.
    FHasTop = top.isValid();
    Save(Tree, QModelIndex(), FStates, top);
}

void TTreeStateStorage::Save(const QTreeView& Tree, const QModelIndex& Parent,
                             std::vector<std::unique_ptr<TNodeState>>& Into,
                             const QModelIndex& TopRow) const {
    const QAbstractItemModel* model = Tree.model();
    // A leaf is not asked for its rows: a sorting proxy would make a mapping for each.
    if (Parent.isValid() && !model->hasChildren(Parent)) return;
    const int rows = model->rowCount(Parent);
    for (int row = 0; row < rows; ++row) {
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
    // Once everything is expanded, the top row can be scrolled to where it was; without one
    // there is nothing to scroll to.
    if (FHasTop) Restore(Tree, QModelIndex(), &FStates, true);
}

void TTreeStateStorage::Restore(QTreeView& Tree, const QModelIndex& Parent,
                                const std::vector<std::unique_ptr<TNodeState>>* States,
                                bool ScrollOnly) const {
    QAbstractItemModel* model = Tree.model();
    // Rows that had no state before (a whole new project, every row after a load) are only
    // counted: asking first whether there are any would ask the model twice for each row.
    if (States && Parent.isValid() && !model->hasChildren(Parent)) return;
    // The siblings' states by key, the first of a key winning: a level of a thousand projects
    // is not searched once per row.
    QHash<QString, const TNodeState*> byKey;
    if (States)
        for (const auto& candidate : *States) {
            const QString key = AsciiLowered(candidate->Key);
            if (!byKey.contains(key)) byKey.insert(key, candidate.get());
        }
    // Restoring expands and selects, which changes no rows: the count is asked once.
    const int rows = model->rowCount(Parent);
    for (int row = 0; row < rows; ++row) {
        const QModelIndex index = model->index(row, 0, Parent);
        const TNodeState* state = byKey.isEmpty() ? nullptr : byKey.value(AsciiLowered(KeyOf(index)));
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
