// What a model object writes into the debugging tree, as texts a test compares: its
// property rows as "name|value", and a node's captions indented by depth.
#pragma once

#include <QStandardItem>
#include <QStringList>

#include "atlasdesk/model/ModelObjects.h"
#include "rtl/controls/XPTreeList.h"

namespace testing_support {

inline QStringList PropertyRows(atlasdesk::TAbstractObject& Object) {
    TXPTreeList tree;
    tree.CreateColumn(QStringLiteral("Name"), QStringLiteral("Name"));
    tree.CreateColumn(QStringLiteral("Value"), QStringLiteral("Value"));
    Object.AddPropertiesToTree(&tree);
    QStringList rows;
    for (int i = 0; i < tree.TopCount(); ++i)
        rows << tree.Values(tree.TopNodes(i), 0) + u'|' + tree.Values(tree.TopNodes(i), 1);
    return rows;
}

inline QStringList TreeCaptions(const TdxTreeListNode* Node, int Depth = 0) {
    QStringList lines{QString(Depth * 2, u' ') + Node->text()};
    for (int row = 0; row < Node->rowCount(); ++row)
        lines += TreeCaptions(Node->child(row), Depth + 1);
    return lines;
}

} // namespace testing_support
