// The items of a release distribution collected from a release's journal entries over a
// real project and its document structure, shown in the two grids, and ticked there.
#include <gtest/gtest.h>

#include <QStandardItem>

#include "atlasdesk/releases/ReleaseDistributor.h"
#include "atlasdesk/releases/tests/DistributionTestSupport.h"
#include "rtl/controls/widgets/XPTreeList.h"
#include "testing/DialogAnswers.h"

namespace release_testing {

namespace {

// Sends nothing: the collecting and the grids are the base's.
class TCollectingDistributor : public TReleaseDistributor {
public:
    using TReleaseDistributor::TReleaseDistributor;
    // Both phases report success without needing a store, so these tests run without a life-cycle
    // manager.
    bool DistributeBomAndFabrication(const TReleaseDistributorSettings&) override { return true; }
    bool DistributeSourceAndAssembly(const TReleaseDistributorSettings&) override { return true; }
};

// Four flags of the same type are easily swapped: the order is sources, BOM, assembly,
// fabrication, so Parts(false, true, false, false) asks for the BOM alone.
TReleaseDistributorSettings Parts(bool Sources, bool Bom, bool Assembly, bool Fabrication) {
    TReleaseDistributorSettings settings;
    settings.SourceDocuments = Sources;
    settings.BillOfMaterials = Bom;
    settings.AssemblyOutputs = Assembly;
    settings.FabricationOutputs = Fabrication;
    return settings;
}

// Keeps the order of the items but drops their folders, so the expected lists can be short names
// such as "Pick.csv".
QStringList FileNames(const std::vector<std::unique_ptr<TOutputItem>>& Items) {
    QStringList names;
    for (const auto& item : Items)
        names << QFileInfo(item->FilePath).fileName();
    return names;
}

// One line for each item in the order collected, as in "R1|RES-10K|Resistor".
QStringList BomLines(const TReleaseDistributor& Distributor) {
    QStringList lines;
    for (const auto& item : Distributor.BomItems)
        lines << item->Designator + "|" + item->DItemId + "|" + item->Description;
    return lines;
}

// The grid's rows as lines: one dot per level, the cells joined by "|", the tick's state.
void GridLines(const TXPTreeList& Grid, const TdxTreeListNode* Node, int Depth, QStringList& Lines) {
    QStringList cells;
    for (int c = 0; c < Grid.ColumnCount(); ++c)
        cells << Grid.Values(Node, c);
    // A top node with two empty cells, image 6 and tick state 3 gives "Source Documents|| #6 3".
    // The image and the tick follow the cells, so a test can match a row by its beginning or its
    // tick by the end.
    Lines << QString(Depth, u'.') + cells.join(u'|') + " #" +
                 QString::number(Node->data(cDistributionImageRole).toInt()) + " " +
                 QString::number(NodeTick(Node));
    // Children follow their parent at once, which puts the lines in the order the rows have when
    // fully expanded, whether or not they are.
    for (int i = 0; i < Grid.ChildCount(Node); ++i)
        GridLines(Grid, Grid.Child(Node, i), Depth + 1, Lines);
}

QStringList GridLines(const TXPTreeList& Grid) {
    QStringList lines;
    for (int i = 0; i < Grid.TopCount(); ++i)
        GridLines(Grid, Grid.TopNodes(i), 0, lines);
    return lines;
}

// The grid is a child of Owner, which deletes it; callers must not delete it and may use it only
// while Owner lives. The order of Columns fixes the indexes that the Fill methods are given.
TXPTreeList* Grid(QWidget& Owner, const QStringList& Columns) {
    auto* grid = new TXPTreeList(&Owner);
    for (const QString& column : Columns)
        grid->CreateColumn("Column_" + column, column);
    return grid;
}

// The tree as TreeLines prints it: one dot per level, and the item id and library in brackets for
// a file from a library. A.SchDoc and A.Harness share the item ITEM-A.
const QStringList cFullTree{
    "Board.PrjPcb", ".Top.SchDoc", "..A.SchDoc [ITEM-A|Lib]", "..B.SchDoc", ".A.Harness [ITEM-A|Lib]",
    ".C.SchDoc",    ".D.SchDoc"};

// Adds nothing to the fixture; gtest takes the suite's name from the class, so these tests form a
// suite of their own.
class ReleaseDistributionItems : public DistributionBoard {};

} // namespace

TEST_F(ReleaseDistributionItems, EntriesGiveTheTreeTheOutputsByCategoryAndTheFirstReadableBom) {
    BomFile("Out/BOM/Second.csv", "U1,CHIP-1,Controller\n");
    // The quoted cell names two designators, and each must become a BOM line of its own: R1 and R2
    // with the same part and description.
    BomFile("Out/BOM/Board.csv", "\"R1,R2\",RES-10K,Resistor\n");
    // Entries are the journal entries as type and files; the last four lists are what must be
    // collected from them.
    struct TCase {
        const char* Name;
        TReleaseDistributorSettings Settings;
        std::vector<std::pair<QString, QStringList>> Entries;
        QStringList Tree, Assembly, Fabrication, Bom;
    };
    // The entries' order is the order of the outputs: Pick.csv, Board.pdf, DRC.html. Only the
    // Gerber files count as fabrication. "bom" is taken like "BOM", so case does not matter in an
    // entry's type. In the second case Missing.csv is never written, so Second.csv gives the lines
    // and Board.csv after it adds none.
    const TCase cases[] = {
        {"every part, every kind of output; entries without a predefined output add nothing",
         Parts(true, true, true, true),
         {{"Release", {}},
          {"Snapshot", {}},
          {"Gerber Files", {"Out/Gerber/Board.GTL", "Out/Gerber/Board.GBL"}},
          {"Pick Place", {"Out/Assembly/Pick.csv"}},
          {"Schematic Prints", {"Out/Docs/Board.pdf"}},
          {"design rules check", {"Out/Reports/DRC.html"}},
          {"Output Job", {"Out/Job.log"}},
          {"BOM", {"Out/BOM/Board.csv"}}},
         cFullTree,
         {"Pick.csv", "Board.pdf", "DRC.html"},
         {"Board.GTL", "Board.GBL"},
         {"R1|RES-10K|Resistor", "R2|RES-10K|Resistor"}},
        {"two BOM entries: the first whose file is read gives the lines",
         Parts(false, true, false, false),
         {{"BOM", {"Out/BOM/Missing.csv"}}, {"bom", {"Out/BOM/Second.csv"}}, {"BOM", {"Out/BOM/Board.csv"}}},
         {},
         {},
         {},
         {"U1|CHIP-1|Controller"}},
        {"a BOM entry without a file is passed over",
         Parts(false, true, false, false),
         {{"BOM", {}}, {"BOM", {"Out/BOM/Board.csv"}}},
         {},
         {},
         {},
         {"R1|RES-10K|Resistor", "R2|RES-10K|Resistor"}},
        {"parts not asked for are not collected",
         Parts(false, false, false, true),
         {{"Snapshot", {}},
          {"Gerber Files", {"Out/Gerber/Board.GTL"}},
          {"Pick Place", {"Out/Assembly/Pick.csv"}},
          {"BOM", {"Out/BOM/Board.csv"}}},
         {},
         {},
         {"Board.GTL"},
         {}},
        {"a later snapshot replaces the tree",
         Parts(true, false, true, false),
         {{"Snapshot", {}}, {"Snapshot", {}}, {"Pick Place", {"Out/Assembly/Pick.csv"}}},
         cFullTree,
         {"Pick.csv"},
         {},
         {}},
    };
    for (const TCase& c : cases) {
        // Entry adds to the fixture's list, so the entries of the case before must go first.
        EntryList.clear();
        for (const auto& [type, files] : c.Entries)
            Entry(type, files);
        // A new distributor for each case but the same one for both rounds, so items left over
        // from the first round would show up as duplicates in the second.
        TCollectingDistributor distributor(ProjectInterface);
        // Collecting again, as the wizard does on every forward move, gives the same lists.
        for (int round = 0; round < 2; ++round) {
            distributor.CollectSourceDocumentsAndOutputs(c.Settings, Entries());
            distributor.CollectBomItems(c.Settings, Entries());
            EXPECT_EQ(TreeLines(distributor.SourceRoot.get()), c.Tree) << c.Name << " round " << round;
            EXPECT_EQ(FileNames(distributor.AssemblyOutputItems), c.Assembly) << c.Name << " round " << round;
            EXPECT_EQ(FileNames(distributor.FabricationOutputItems), c.Fabrication)
                << c.Name << " round " << round;
            EXPECT_EQ(BomLines(distributor), c.Bom) << c.Name << " round " << round;
        }
    }
    TCollectingDistributor distributor(ProjectInterface);
    EXPECT_EQ(distributor.GetProjectName(), "Board");
    // The root is the project file; the sheet listed both in the structure and among the
    // documents is the structure's, once.
    EntryList.clear();
    // The entry needs no files: the tree is built from the project, and the snapshot only calls
    // for it.
    Entry("Snapshot");
    distributor.CollectSourceDocumentsAndOutputs(Parts(true, false, false, false), Entries());
    ASSERT_TRUE(distributor.SourceRoot);
    EXPECT_EQ(distributor.SourceRoot->FullPath, Folder + "/Board/Board.PrjPcb");
    // The root stands for the project and so has no document, while the sheets below it have one.
    EXPECT_TRUE(distributor.SourceRoot->Project);
    EXPECT_FALSE(distributor.SourceRoot->Document);
    // The path is written in lower case on purpose: FindByPath must ignore case.
    TSourceItem* a = distributor.SourceRoot->FindByPath(Folder + "/board/a.schdoc");
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->Document);
    // A.SchDoc hangs below Top.SchDoc and not directly below the project, which shows that its
    // place in the structure won.
    EXPECT_EQ(a->Parent->FullPath, Folder + "/Board/Top.SchDoc");
}

TEST_F(ReleaseDistributionItems, AReportOfAnUnknownKindIsRefusedWithItsExtension) {
    BomFile("Out/BOM/Board.ods", "R1,RES,Resistor\n");
    Entry("BOM", {"Out/BOM/Board.ods"});
    TCollectingDistributor distributor(ProjectInterface);
    // Must exist before the collecting starts, as it answers the message box with mrOk and keeps
    // its text in Asked.
    testing_support::DialogAnswers answers(mrOk);
    distributor.CollectBomItems(Parts(false, true, false, false), Entries());
    EXPECT_TRUE(distributor.BomItems.empty());
    // One message for the one bad report; the ASSERT guards the index used next.
    ASSERT_EQ(answers.Asked.size(), 1u);
    EXPECT_TRUE(answers.Asked[0].Msg.contains("Cannot process BOM in")) << answers.Asked[0].Msg.toStdString();
}

TEST_F(ReleaseDistributionItems, TheGridsShowGroupsTicksAndImages) {
    FullRelease();
    TCollectingDistributor distributor(ProjectInterface);
    // Declared after the distributor and so destroyed before it: the grids go before the items
    // they show.
    QWidget owner;
    TXPTreeList* sources = Grid(owner, {"Name", "Design Item Id", "Library Name"});
    TXPTreeList* bom = Grid(owner, {"Designator", "Description", "D-Item ID"});
    distributor.CollectSourceDocumentsAndOutputs(Parts(true, true, true, true), Entries());
    distributor.CollectBomItems(Parts(true, true, true, true), Entries());
    // The column numbers are for name, library and item id in that order, hence 0, 2, 1 for a grid
    // whose item id stands before the library.
    distributor.FillSourceDocumentsGrid(*sources, 0, 2, 1);
    distributor.FillBomGrid(*bom, 0, 1, 2);
    const QStringList lines = GridLines(*sources);
    // Guards the fixed indexes below.
    ASSERT_GE(lines.size(), 9);
    EXPECT_EQ(lines[0], "Source Documents|| #6 3");
    EXPECT_TRUE(lines[1].startsWith(".Board.PrjPcb||")) << lines[1].toStdString();
    // The grid puts a group above the tree, so each file lies one level deeper than in cFullTree:
    // "..A.SchDoc" there has three dots here.
    EXPECT_TRUE(lines[3].startsWith("...A.SchDoc|ITEM-A|Lib #")) << lines[3].toStdString();
    EXPECT_TRUE(lines.contains("Assembly Outputs|| #6 3"));
    EXPECT_TRUE(lines.contains("Fabrication Outputs|| #6 3"));
    EXPECT_EQ(lines.filter(QRegularExpression(" 3$")).size(), lines.size()) << "every node ticked";
    EXPECT_EQ(GridLines(*bom), (QStringList{"R1|Resistor|RES-10K #20 3", "R2|Resistor|RES-10K #20 3",
                                            "C1|Capacitor|CAP-100N #20 3"}));
    for (int i = 0; i < sources->TopCount(); ++i)
        EXPECT_TRUE(sources->Expanded(sources->TopNodes(i)));

    // Without the source documents only the output groups show.
    distributor.CollectSourceDocumentsAndOutputs(Parts(false, false, true, true), Entries());
    // Without a SourceRoot the fill leaves out the source group. That only two groups are then
    // found also shows that filling again replaces the old rows.
    distributor.SourceRoot.reset();
    distributor.FillSourceDocumentsGrid(*sources, 0, 2, 1);
    QStringList groups;
    for (int i = 0; i < sources->TopCount(); ++i)
        groups << sources->Values(sources->TopNodes(i), 0);
    EXPECT_EQ(groups, (QStringList{"Assembly Outputs", "Fabrication Outputs"}));
}

TEST_F(ReleaseDistributionItems, TickingANodeCarriesDownAndGreysItsAncestors) {
    FullRelease();
    TCollectingDistributor distributor(ProjectInterface);
    QWidget owner;
    TXPTreeList* sources = Grid(owner, {"Name", "Design Item Id", "Library Name"});
    distributor.CollectSourceDocumentsAndOutputs(Parts(true, true, true, true), Entries());
    distributor.FillSourceDocumentsGrid(*sources, 0, 2, 1);
    // Nodes and items run in parallel from the root down: root matches SourceRoot and top its
    // first child. The group node above them has no source item.
    TdxTreeListNode* group = sources->TopNodes(0);
    TdxTreeListNode* root = sources->Child(group, 0);
    TdxTreeListNode* top = sources->Child(root, 0);
    TdxTreeListNode* a = sources->Child(top, 0);
    TSourceItem& rootItem = *distributor.SourceRoot;
    TSourceItem& topItem = *rootItem.Children[0];

    // One of two sibling sheets off: their parent and every node above are grey, still included.
    ToggleNodeTick(distributor, a);
    EXPECT_EQ(NodeTick(a), eTick_Unticked);
    EXPECT_FALSE(topItem.Children[0]->Included);
    EXPECT_TRUE(topItem.Children[1]->Included);
    EXPECT_EQ(NodeTick(top), eTick_Grey);
    EXPECT_EQ(NodeTick(root), eTick_Grey);
    EXPECT_EQ(NodeTick(group), eTick_Grey);
    // Grey is a state of the node only; the item behind it still counts as included.
    EXPECT_TRUE(topItem.Included);
    // The other one off too: the parent follows, but the root has other children.
    ToggleNodeTick(distributor, sources->Child(top, 1));
    // Both children of Top.SchDoc are now off, so it turns from grey to unticked and its item is
    // excluded too. The harness, C.SchDoc and D.SchDoc keep the root grey.
    EXPECT_EQ(NodeTick(top), eTick_Unticked);
    EXPECT_FALSE(topItem.Included);
    EXPECT_EQ(NodeTick(root), eTick_Grey);
    // A grey node pressed is unticked with everything below it; pressed again, all ticked.
    ToggleNodeTick(distributor, root);
    EXPECT_FALSE(rootItem.Included);
    // The root is the group's only child, so the group becomes unticked and not grey.
    EXPECT_EQ(NodeTick(group), eTick_Unticked);
    ToggleNodeTick(distributor, group);
    // Ticking the group reaches down through each level and also brings back the sheet that was
    // unticked by itself at the start.
    EXPECT_TRUE(topItem.Children[0]->Included);
    EXPECT_EQ(NodeTick(a), eTick_Ticked);

    // Unticking an output group ticks off all its files.
    TdxTreeListNode* fabrication = nullptr;
    // The group is found by its caption, since its position depends on which other groups are
    // shown.
    for (int i = 0; i < sources->TopCount(); ++i)
        if (sources->Values(sources->TopNodes(i), 0) == "Fabrication Outputs")
            fabrication = sources->TopNodes(i);
    ASSERT_NE(fabrication, nullptr);
    ToggleNodeTick(distributor, fabrication);
    for (const auto& item : distributor.FabricationOutputItems)
        EXPECT_FALSE(item->Included);
    // The other output group must stay as it was.
    EXPECT_TRUE(distributor.AssemblyOutputItems[0]->Included);
}

} // namespace release_testing
