// What a model object writes into the debugging tree, as texts a test compares: its
// property rows as "name|value" (its nodes' captions: testing/TreeCaptions.h).
#pragma once

#include <QStringList>

#include "atlasdesk/model/ModelObjects.h"
#include "rtl/controls/widgets/XPTreeList.h"
#include "testing/TreeCaptions.h"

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

} // namespace testing_support
