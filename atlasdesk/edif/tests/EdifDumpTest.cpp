// The parse-tree dump of a schematic-style netlist, shown in a tree view for a person to
// look at.
#include <gtest/gtest.h>

#include <QFile>
#include <QTreeWidget>

#include "atlasdesk/edif/RT_EdifManualParser.h"
#include "testing/Screenshot.h"

using namespace atlasdesk;

TEST(EdifDump, SchematicSheetParseTree) {
    QFile f(QStringLiteral(EDIF_FIXTURES_DIR "/schematic_sheet.edf"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    TEdifReadResult r = ReadEdifDesign(f.readAll());
    // The text after << is evaluated only when the assertion fails, so Error is dereferenced only
    // when there is one.
    ASSERT_FALSE(r.Error) << r.Error->Text().toStdString();
    QTreeWidget tree;
    tree.setHeaderLabel(QStringLiteral("schematic_sheet.edf"));
    QTreeWidgetItem* root = r.Root->AddToTree(&tree, nullptr, QString());
    EXPECT_EQ(root->text(0), "Edif Document=SHEET_DEMO");
    // The item carries the node's address as a TEDIFObject pointer. The cast comes before the
    // comparison because a void pointer made from the derived type need not hold the same address
    // as one made from the base.
    EXPECT_EQ(root->data(0, Qt::UserRole).value<void*>(), static_cast<TEDIFObject*>(r.Root.get()));
    // The schematic library's symbol cell: its view, then the port with its direction.
    const auto found =
        tree.findItems(QStringLiteral("Port A (INPUT)"), Qt::MatchExactly | Qt::MatchRecursive);
    EXPECT_EQ(found.size(), 2);
    EXPECT_EQ(tree.findItems(QStringLiteral("View Name=Symbol Type=SCHEMATIC"),
                             Qt::MatchExactly | Qt::MatchRecursive)
                  .size(),
              1);
    EXPECT_EQ(
        tree.findItems(QStringLiteral("Instance Name=U1 LibraryName=Symbols CellName=INV ViewName=Symbol"),
                       Qt::MatchExactly | Qt::MatchRecursive)
            .size(),
        1);
    EXPECT_EQ(tree.findItems(QStringLiteral("Port Name=A Instance=U1"), Qt::MatchExactly | Qt::MatchRecursive)
                  .size(),
              2);
    // Show the schematic sheet's page expanded.
    tree.resize(560, 900);
    // Expanding comes first, since expandAll would open again whatever had been collapsed; the
    // root's first child and the Symbols library are then closed to leave room for the page.
    tree.expandAll();
    tree.collapseItem(root->child(0));
    for (QTreeWidgetItem* item :
         tree.findItems(QStringLiteral("Library Name=Symbols"), Qt::MatchExactly | Qt::MatchRecursive))
        tree.collapseItem(item);
    const auto page = tree.findItems(QStringLiteral("Page"), Qt::MatchExactly | Qt::MatchRecursive);
    // front() on an empty list is undefined, so a dump without a Page item still saves its
    // picture, only unscrolled.
    if (!page.isEmpty()) tree.scrollToItem(page.front(), QAbstractItemView::PositionAtTop);
    SaveScreenshot(tree, QStringLiteral("edif-parse-tree"));
}
