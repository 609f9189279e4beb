// A tree's captions as texts a test compares, depth first, each indented two blanks per
// level: of an item model's node and below it, and of a tree widget's items.
#pragma once

#include <QAbstractItemModel>
#include <QStandardItem>
#include <QStringList>
#include <QTreeWidget>

namespace testing_support {

inline QStringList TreeCaptions(const QStandardItem* Node, int Depth = 0) {
    QStringList lines{QString(Depth * 2, u' ') + Node->text()};
    for (int row = 0; row < Node->rowCount(); ++row)
        lines += TreeCaptions(Node->child(row), Depth + 1);
    return lines;
}

inline QStringList TreeCaptions(const QTreeWidgetItem* Node, int Depth = 0) {
    QStringList lines{QString(Depth * 2, u' ') + Node->text(0)};
    for (int i = 0; i < Node->childCount(); ++i)
        lines += TreeCaptions(Node->child(i), Depth + 1);
    return lines;
}

inline QStringList TreeCaptions(const QTreeWidget* Tree) {
    QStringList lines;
    for (int i = 0; i < Tree->topLevelItemCount(); ++i)
        lines += TreeCaptions(Tree->topLevelItem(i));
    return lines;
}

// Of a model's rows below the parent (the whole model by default), column 0.
inline QStringList TreeCaptions(const QAbstractItemModel& Model, const QModelIndex& Parent = {},
                                int Depth = 0) {
    QStringList lines;
    for (int row = 0; row < Model.rowCount(Parent); ++row) {
        const QModelIndex index = Model.index(row, 0, Parent);
        lines << QString(Depth * 2, u' ') + index.data().toString();
        lines += TreeCaptions(Model, index, Depth + 1);
    }
    return lines;
}

} // namespace testing_support
