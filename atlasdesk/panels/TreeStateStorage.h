// Which rows of a tree are expanded and selected and which one is the top visible row,
// kept by a text key over a rebuild of the tree's model and put back afterwards; rows that
// were not there before go to a callback.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QModelIndex>
#include <QString>

class QTreeView;

namespace atlasdesk {

struct TNodeState {
    QString Key;
    bool Expanded = false;
    bool Selected = false;
    bool Top = false;
    std::vector<std::unique_ptr<TNodeState>> Children;
};

class TTreeStateStorage {
public:
    // The key is the text in that column; a negative column is taken as 0.
    explicit TTreeStateStorage(int KeyColumn = 0);

    // Called for every row that has no saved state, its descendants included.
    void SetNewNodeCallback(std::function<void(const QModelIndex& Row)> Callback) {
        FNewNode = std::move(Callback);
    }
    // The callback for one row that came without a rebuild.
    void ApplyNewNode(const QModelIndex& Row) const {
        if (FNewNode) FNewNode(Row);
    }
    // A suffix that is not part of the key (the Projects panel's modified mark " *").
    void SetKeySuffix(const QString& Suffix) { FSuffix = Suffix; }

    void SaveState(const QTreeView& Tree);
    void RestoreState(QTreeView& Tree) const;
    QString KeyOf(const QModelIndex& Row) const;
    const std::vector<std::unique_ptr<TNodeState>>& States() const { return FStates; }

private:
    void Save(const QTreeView& Tree, const QModelIndex& Parent,
              std::vector<std::unique_ptr<TNodeState>>& Into, const QModelIndex& TopRow) const;
    void Restore(QTreeView& Tree, const QModelIndex& Parent,
                 const std::vector<std::unique_ptr<TNodeState>>* States, bool ScrollOnly) const;

    int FKeyColumn;
    QString FSuffix;
    std::function<void(const QModelIndex&)> FNewNode;
    std::vector<std::unique_ptr<TNodeState>> FStates;
    // Whether a saved row was the top visible one.
    bool FHasTop = false;
};

} // namespace atlasdesk
