// The dialogs' trees draw a group row (a document kind above its documents) in white on
// grey; its children keep the tree's colours.
#pragma once

#include <QColor>
#include <QTreeWidget>

namespace atlasdesk {

inline void ShowAsGroupRow(QTreeWidgetItem& Item) {
    const int columns = Item.treeWidget() ? Item.treeWidget()->columnCount() : Item.columnCount();
    for (int column = 0; column < columns; ++column) {
        Item.setBackground(column, QColor(128, 128, 128));
        Item.setForeground(column, QColor(Qt::white));
    }
}

} // namespace atlasdesk
