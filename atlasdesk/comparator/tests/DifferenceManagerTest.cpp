// The difference manager: its order, the factories with their levels and the rule
// condition, the messages it posts and the lookup of a message's difference, bulk decisions
// against an editor that supports only some actions, the tree, the grid, the report data and
// the report, and the change order its decided differences make.
#include <cstdlib>
#include <functional>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStandardItem>

#include "atlasdesk/comparator/DifferenceManager.h"
#include "atlasdesk/comparator/tests/DifferenceTestSupport.h"
#include "atlasdesk/eco/ChangeManager.h"
#include "atlasdesk/eco/ECOKinds.h"
#include "atlasdesk/messages/MessagesManager.h"
#include "atlasdesk/model/DesignIntent.h"
#include "atlasdesk/model/ExternalObjects.h"
#include "atlasdesk/navigation/NavigationHighlighter.h"
#include "atlasdesk/panels/Form_DifferencesList.h"
#include "atlasdesk/workspace/Workspace.h"
#include "rtl/controls/widgets/XPTreeList.h"
#include "testing/DialogAnswers.h"
#include "testing/NavigationEditors.h"
#include "testing/TestSupport.h"

namespace comparator_difference_manager_test {

using namespace atlasdesk;

// The common fixture with a real message list and a manager over the sheet and the board.
class DifferenceManager : public comparator_testing::DifferenceTest {
protected:
    // A manager of the fixture's own, apart from the one Project.DifferenceManager() hands out;
    // the tests of the panel and of the project commands use that one as well.
    TDifferenceManager Manager;
    TNet SchN2{&Sch, QStringLiteral("N2")};
    TNet SchN10{&Sch, QStringLiteral("N10")};

    DifferenceManager() {
        Env.Workspace->MessagesManager = InterfacePtr<IMessagesManager>(new TMessagesManager);
        // Document 1 is the sheet and document 2 the board, with the same project on both sides.
        // The tests build on this: updating document 1 changes the sheet, updating document 2 the
        // board.
        Manager.SetDesigns(&Sch, &Pcb, &Project, &Project);
    }
    IMessagesManager& Messages() { return *Env.Workspace->MessagesManager; }
    // Reads the differences by index, so the list shows the order the manager keeps and not the
    // order in which they were added.
    QStringList Descriptions() const {
        QStringList descriptions;
        for (int32_t i = 0; i < Manager.Count(); ++i)
            descriptions << Manager.Difference(i)->Description();
        return descriptions;
    }
    // A net only on the sheet, one only on the board, and R1 named R2 on the board.
    void AddThree() {
        // The arguments are the owner, documents 1 and 2, then the object on either side, with
        // null for the side that lacks it. Sorted, the board's N1 comes to index 0 although it is
        // added second, the sheet's N2 to 1 and the designator to 2; tests below rely on these
        // indexes.
        Manager.AddExtraObjectDifference(&Sch, &Sch, &Pcb, &SchN2, nullptr);
        Manager.AddExtraObjectDifference(&Pcb, &Sch, &Pcb, nullptr, &PcbN1);
        Manager.AddDesignatorDifference(&SchR1, &PcbR1, &Sch, &Pcb);
    }
};

// A difference with the description and involved objects given.
class TTextDifference : public TExtraObjectDifference {
public:
    // AObjects must hold at least one object, because front() is read for the base class. The base
    // is built before the body runs, so the list is still whole at that point and is moved away
    // only afterwards.
    TTextDifference(TSourceDocument* Owner, const QString& AText, std::vector<TConnective*> AObjects)
        : TExtraObjectDifference(Owner, eDifference_ExtraNet, Owner, Owner, AObjects.front(), nullptr)
        , Text(AText) {
        // Replaces the objects the base class took from its arguments, so the test alone sets how
        // many there are and in which order, which is what the sort compares.
        FObjects = std::move(AObjects);
    }
    QString Description() override { return Text; }
    QString Text;
};

TEST_F(DifferenceManager, SortsByDescriptionNaturallyThenByObjectCountThenByObjects) {
    Manager.PostToMessages = false;
    // The nets go in as N10, N2, N1, the reverse of the expected order. A plain text comparison
    // would put N10 before N2; reading the digits as numbers gives 1, 2, 10.
    Manager.AddExtraObjectDifference(&Sch, &Sch, &Pcb, &SchN10, nullptr);
    Manager.AddExtraObjectDifference(&Sch, &Sch, &Pcb, &SchN2, nullptr);
    Manager.AddExtraObjectDifference(&Sch, &Sch, &Pcb, &SchN1, nullptr);
    EXPECT_EQ(Descriptions(),
              QStringList({"[N1] in Sheet1.SchDoc", "[N2] in Sheet1.SchDoc", "[N10] in Sheet1.SchDoc"}));
    Manager.Clear();

    // Equal texts (without regard to case): fewer objects first, then by the objects.
    TNet* first = &SchN1; // made before SchN2
    // The returned pointer is kept because the texts differ only in case, so identity is the only
    // way to tell these differences apart after sorting.
    TDifference* two = Manager.AddDifference(std::make_unique<TTextDifference>(
        &Sch, QStringLiteral("same"), std::vector<TConnective*>{&SchN2, &SchN10}));
    TDifference* one = Manager.AddDifference(
        std::make_unique<TTextDifference>(&Sch, QStringLiteral("SAME"), std::vector<TConnective*>{&SchN2}));
    TDifference* twoEarlier = Manager.AddDifference(std::make_unique<TTextDifference>(
        &Sch, QStringLiteral("Same"), std::vector<TConnective*>{first, &SchN10}));
    // The same text and the same two objects as the first one added: every sort key ties, so only
    // the time of adding can decide, and this one must come last.
    TDifference* twin = Manager.AddDifference(std::make_unique<TTextDifference>(
        &Sch, QStringLiteral("same"), std::vector<TConnective*>{&SchN2, &SchN10}));
    ASSERT_EQ(Manager.Count(), 4);
    // The single object wins over the pairs. Of the pairs, {N1, N10} precedes {N2, N10} because
    // its first object was made earlier, although it was added later.
    EXPECT_EQ(Manager.Difference(0), one);
    EXPECT_EQ(Manager.Difference(1), twoEarlier);
    // Duplicates are kept, in the order they came.
    EXPECT_EQ(Manager.Difference(2), two);
    EXPECT_EQ(Manager.Difference(3), twin);
}

TEST_F(DifferenceManager, FactoriesChooseTheKindAndLevelsDropDifferencesAtOnce) {
    AddThree();
    ASSERT_EQ(Manager.Count(), 3);
    EXPECT_EQ(Manager.CountOfKind(eDifference_ExtraNet), 2);
    EXPECT_EQ(Manager.CountOfKind(eDifference_ComponentDesignator), 1);
    TDifference* designator = Manager.Difference(2);
    EXPECT_EQ(designator->Kind(), eDifference_ComponentDesignator);
    EXPECT_EQ(designator->OwnerDocument, &Sch) << "a changed difference belongs to Object1's document";
    // No level is involved here: the fixture sets every level to 2, so the null comes from the
    // object's kind alone.
    EXPECT_EQ(Manager.AddExtraObjectDifference(&Sch, &Sch, &Pcb, &SchPin, nullptr), nullptr)
        << "a pin is no extra object";
    // The kind of a member difference follows from the member: a net gives a net class member, a
    // component a component class member. The result is used without a null check, which holds as
    // long as the level of that kind is not 0.
    EXPECT_EQ(Manager.AddExtraMemberDifference(&Sch, &Sch, &Pcb, &SchN1, nullptr, nullptr, nullptr)->Kind(),
              eDifference_ExtraNetClassMember);
    EXPECT_EQ(Manager.AddExtraMemberDifference(&Sch, &Sch, &Pcb, &SchR1, nullptr, nullptr, nullptr)->Kind(),
              eDifference_ExtraComponentClassMember);

    // A level of 0 frees the difference at once; no message is posted for it.
    const int32_t messages = Messages().MessagesCount();
    // The level is read when a difference is added, so the change takes effect with the very next
    // call. Levels count per kind: extra nets are off from here on while the other kinds still
    // pass.
    Project.DifferenceLevels[eDifference_ExtraNet] = 0;
    EXPECT_EQ(Manager.AddExtraObjectDifference(&Sch, &Sch, &Pcb, &SchN10, nullptr), nullptr);
    Project.DifferenceLevels[eDifference_SchematicObject] = 0;
    EXPECT_EQ(Manager.AddHierarchicalSchematicDifference(&SchR1, &PcbR1, &Sch, &Pcb), nullptr)
        << "a dropped hierarchical difference gets no children";
    EXPECT_EQ(Messages().MessagesCount(), messages);
    // The schematic kind stays at 0 while the board kind is set to 2, which shows that the two
    // hierarchical kinds have levels of their own.
    Project.DifferenceLevels[eDifference_PcbObject] = 2;
    TDifference_HierarchicalObject* parent = Manager.AddHierarchicalPcbDifference(&SchR1, &PcbR1, &Sch, &Pcb);
    // The level of extra nets is still 0, so an extra net offered to the manager itself would be
    // refused; below, the same net is accepted as a child.
    ASSERT_TRUE(parent);
    // Children pass no level and post nothing.
    ASSERT_TRUE(TDifferenceManager::AddExtraObjectChild(*parent, &Sch, &Sch, &Pcb, &SchN10, nullptr));
    EXPECT_TRUE(TDifferenceManager::AddHierarchicalPcbChild(*parent, &SchR1, &PcbR1, &Sch, &Pcb));
    EXPECT_EQ(parent->ChildCount(), 2);
    // One more than before: the parent's message alone, with none for its two children.
    EXPECT_EQ(Messages().MessagesCount(), messages + 1);
}

// An extra rule counts when the comparison has rule options and the rule came from the
// schematic, or the options include the rules defined in the PCB only.
TEST_F(DifferenceManager, AnExtraRuleIsReportedAsTheRuleOptionsSay) {
    // The rule lies on the board, so it is passed as the object of side 2 with the board as owner.
    // ObjectId is set by hand to mark it as a rule.
    TLogicalRule rule(&Pcb, 0);
    rule.ObjectId = eIdRule;
    // This is the project's own option entry and not a copy: a change made through the pointer is
    // what the manager sees. The pointer must not be used once the entry is erased below.
    TComparisonOptionSet* option = Project.FindComparisonOption(eIdRule);
    ASSERT_TRUE(option);
    struct Case {
        bool FromSchematic;
        bool InclAllRules;
        bool Reported;
    };
    // Neither condition gives no difference, and either one alone is enough to report the rule.
    for (const Case& c : {Case{false, false, false}, Case{true, false, true}, Case{false, true, true}}) {
        rule.DefinedByLogicalDocument = c.FromSchematic;
        option->InclAllRules = c.InclAllRules;
        EXPECT_EQ(Manager.AddExtraObjectDifference(&Pcb, &Sch, &Pcb, nullptr, &rule) != nullptr, c.Reported)
            << c.FromSchematic << c.InclAllRules;
    }
    // Takes the whole entry away instead of clearing its flag. The rule is then marked as coming
    // from the schematic, which was enough while the entry existed, so the null can only come from
    // the missing options.
    std::erase_if(Project.ComparisonOptionSets,
                  [](const TComparisonOptionSet& S) { return S.Kind == eIdRule; });
    rule.DefinedByLogicalDocument = true;
    EXPECT_EQ(Manager.AddExtraObjectDifference(&Pcb, &Sch, &Pcb, nullptr, &rule), nullptr)
        << "no rule options, no rule differences";
}

// Each kept difference is posted with a call-back that finds it again by its live id; once
// the manager is cleared the handle finds nothing.
TEST_F(DifferenceManager, MessagesFindTheirDifferenceWhileItLives) {
    // The board owns the net that exists only there, and the message names that document as its
    // own.
    TDifference* net = Manager.AddExtraObjectDifference(&Pcb, &Sch, &Pcb, nullptr, &PcbN1);
    ASSERT_EQ(Messages().MessagesCount(), 1);
    const InterfacePtr<IMessageItem> message = Messages().Messages(0);
    EXPECT_EQ(message->GetMsgClass(), "[Extra Nets]");
    EXPECT_EQ(message->GetText(), "[N1] in Board.PcbDoc");
    EXPECT_EQ(message->GetSource(), "Comparator");
    EXPECT_EQ(message->GetDocument(), "Board.PcbDoc");
    EXPECT_EQ(message->GetCallBackProcess(), "Atlasdesk:View");
    EXPECT_EQ(message->GetImageIndex(), PcbN1.GetImageIndex()) << "Object1 is absent: Object2's image";
    const QString parameters = message->GetCallBackParameters();
    ASSERT_TRUE(parameters.startsWith(QLatin1String("ShowDifference="))) << parameters.toStdString();
    // The part after the equals sign is the difference's serial id as text: "ShowDifference=42"
    // would give "42". CrossProbeDifference takes it as text, FindLiveDifference as a number.
    const QString handle = parameters.section(u'=', 1);
    EXPECT_EQ(FindLiveDifference(handle.toLongLong()), net);
    // Serial ids are given to model objects of other types too, so a lookup must also check that
    // the object found is a difference.
    EXPECT_EQ(FindLiveDifference(PcbN1.SerialId()), nullptr) << "a live object that is no difference";
    {
        // Records the dialogs asked for and answers them with OK. A probe that succeeds must ask
        // nothing.
        testing_support::DialogAnswers answers(mrOk);
        EXPECT_TRUE(CrossProbeDifference(handle));
        EXPECT_TRUE(answers.Asked.empty());
    }

    // Clearing frees the differences but takes back no messages: the count is still 1 at the end
    // of this test. A message can therefore outlive its difference, which is why it carries an id
    // and not a pointer.
    Manager.Clear();
    EXPECT_EQ(FindLiveDifference(handle.toLongLong()), nullptr);
    // A stale id, a text that is no number and an empty text all end the same way, with one error
    // dialog. The recorder is made anew in the loop, so its count starts at zero for each handle.
    for (const QString& gone : {handle, QStringLiteral("not a number"), QString()}) {
        testing_support::DialogAnswers answers(mrOk);
        EXPECT_FALSE(CrossProbeDifference(gone));
        ASSERT_EQ(answers.Asked.size(), 1u);
        EXPECT_EQ(answers.Asked[0].Caption, "Error");
        EXPECT_EQ(answers.Asked[0].Msg, "Cannot locate difference object in Project");
    }

    // A silent comparison keeps its differences without messages.
    Manager.PostToMessages = false;
    EXPECT_TRUE(Manager.AddExtraObjectDifference(&Pcb, &Sch, &Pcb, nullptr, &PcbN1));
    EXPECT_EQ(Messages().MessagesCount(), 1);
}

// A message's difference of two placed objects highlights each in its own editor, with the
// other side's area and the highlight methods chosen.
TEST_F(DifferenceManager, AMessagesDifferenceHighlightsBothObjectsInTheirEditors) {
    // The two bounds share no number, so the log shows whose area was registered in which editor.
    TExternalObject sheetObject(&Sch);
    TExternalObject boardObject(&Pcb);
    sheetObject.PCBObjectHandle = 1;
    boardObject.PCBObjectHandle = 2;
    sheetObject.Bounds = {1, 2, 3, 4};
    boardObject.Bounds = {5, 6, 7, 8};
    TDifference* difference = Manager.AddSchematicObjectDifference(&sheetObject, &boardObject, &Sch, &Pcb);
    ASSERT_TRUE(difference);
    QStringList log;
    InterfacePtr<navigation_testing::TNavigationClient> client(
        new navigation_testing::TNavigationClient(log));
    // Both documents are opened in the recording client before it becomes the current one, so that
    // either side has an editor to highlight in.
    client->Open(Sch.FullPath());
    client->Open(Pcb.FullPath());
    SetClient(client.Get());
    // The highlight methods are static and the client is global. Both are saved and put back
    // before the expectations, so that a failure here cannot change how later tests run.
    const uint8_t methods = TNavigationHighlighter::GetHighlightMethods();
    // One bit per method. Each bit set here appears as one HL_HighlightMethod_Add line in either
    // editor.
    TNavigationHighlighter::SetHighlightMethods(uint8_t(1u << eHighlight_Zoom | 1u << eHighlight_Dim));
    const bool probed = CrossProbeDifference(QString::number(difference->SerialId()));
    TNavigationHighlighter::SetHighlightMethods(methods);
    SetClient(Env.Client.Get());
    EXPECT_TRUE(probed);
    // The areas are crossed: the sheet's editor gets 5 6 7 8, the bounds of the board's object,
    // and the board's editor gets 1 2 3 4 from the sheet's. Either editor's calls stand between
    // its own HL_Begin and HL_End, the sheet's first.
    const QStringList expected{"Sheet1.SchDoc HL_Begin",
                               "Sheet1.SchDoc HL_HighlightMethod_Add Zoom",
                               "Sheet1.SchDoc HL_HighlightMethod_Add Dim",
                               "Sheet1.SchDoc HL_Register_Area 5 6 7 8",
                               "Sheet1.SchDoc HL_End",
                               "Board.PcbDoc HL_Begin",
                               "Board.PcbDoc HL_HighlightMethod_Add Zoom",
                               "Board.PcbDoc HL_HighlightMethod_Add Dim",
                               "Board.PcbDoc HL_Register_Area 1 2 3 4",
                               "Board.PcbDoc HL_End"};
    QStringList seen = log;
    // The lines that register the objects themselves are left out of the comparison; on failure
    // the full log is printed with them.
    seen.removeIf([](const QString& Line) { return Line.contains(QLatin1String("HL_Register_DMObject")); });
    EXPECT_EQ(seen, expected) << log.join(u'\n').toStdString();
}

// Explore shows the Differences panel with the project's page filled; the form's other
// answers make the report or the change order.
TEST_F(DifferenceManager, ExploreFillsTheProjectsPageOfTheDifferencesPanel) {
    TWorkspace workspace{nullptr};
    SetCurrentWorkspace(&workspace);
    workspace.AddProject(&Project);
    // The panel's page belongs to a project, so this test fills the project's own manager and not
    // the fixture's.
    TDifferenceManager& own = Project.DifferenceManager();
    own.SetDesigns(&Sch, &Pcb, &Project, &Project);
    own.AddExtraObjectDifference(&Sch, &Sch, &Pcb, &SchN2, nullptr);
    own.AddDesignatorDifference(&SchR1, &PcbR1, &Sch, &Pcb);
    int32_t answer = 1;
    // The form is replaced by a function that returns the current value of answer, so assigning to
    // answer steers the next call. In these tests 0 stands for closed, 1 for exploring, 2 for the
    // report and 3 for the change order.
    TDifferencesFormRunner before = SetDifferencesFormRunner([&](TDifferenceManager&) { return answer; });
    EXPECT_TRUE(own.ShowDifferences());
    TDifferencesListForm* panel = DifferencesPanel(workspace);
    EXPECT_TRUE(panel->isVisible());
    // Looks for the page by its project instead of assuming its index; a null project ends the
    // search.
    int32_t page = 0;
    while (panel->PageProject(page) && panel->PageProject(page) != &Project)
        ++page;
    TXPTreeList* tree = panel->Tree(page);
    ASSERT_TRUE(tree);
    ASSERT_EQ(tree->TopCount(), 1);
    EXPECT_EQ(tree->Values(tree->TopNodes(0), 0), "Differences Detected(2)");
    EXPECT_EQ(tree->ChildCount(tree->TopNodes(0)), 2);
    // Empties only the tree. The differences stay in the manager, and the next exploring call
    // fills the tree again without a new comparison.
    own.ClearDifferencesTree();
    EXPECT_EQ(tree->TopCount(), 0);
    // The same answer gives true from ShowDifferences and false from ShowComparison: the latter
    // reports whether a change order was made, not whether the form was answered.
    EXPECT_FALSE(own.ShowComparison()) << "exploring makes no change order";
    EXPECT_EQ(tree->TopCount(), 1);

    answer = 3;
    QStringList shown;
    TChangesDialogFactory dialogs = SetChangesDialogFactory([&shown](TChangeManager&) {
        shown << QStringLiteral("dialog");
        return std::unique_ptr<TChangesDialog>();
    });
    {
        // Neither difference has a decision yet, so the user is told so in one information dialog.
        // The true result says that the change order was chosen, not that it held anything.
        testing_support::DialogAnswers answers(mrOk);
        EXPECT_TRUE(own.ShowDifferences()) << "the change order was asked for";
        ASSERT_EQ(answers.Asked.size(), 1u) << "nothing was decided";
        EXPECT_EQ(answers.Asked[0].Caption, "Information");
    }
    SetChangesDialogFactory(dialogs);
    SetDifferencesFormRunner(before);
    // The project is declared first in the fixture and so outlives the nets and components. Its
    // manager is emptied while the objects its differences refer to still exist.
    own.Clear();
    // The project belongs to the fixture and the workspace is local to this test, so the project
    // is taken out, and the current workspace reset, before the workspace goes.
    workspace.RemoveProject(&Project);
    SetCurrentWorkspace(nullptr);
}

// The board's editor cannot remove objects: updating document 2 leaves the net that would be
// removed from the board without a decision.
TEST_F(DifferenceManager, SetAllDecisionsLeavesUnsupportedActionsUndecided) {
    AddThree();
    // The editor's answer is looked up by command and mode. Refusing the check is enough to make
    // the action count as unsupported; nothing is performed in this test.
    PcbEditor.Answers[QStringLiteral("DM_RemoveObject Check")] = QStringLiteral("false");
    Manager.SetAllDecisions(eDifferenceDecision_UpdateDocument2);
    QStringList decided;
    // The number after the equals sign is the decision: 0 for no action, 2 for updating document
    // 2. The board can take N2 and rename R2, but it would have to remove N1, so N1 stays at 0.
    for (int32_t i = 0; i < Manager.Count(); ++i)
        decided << Manager.Difference(i)->Description() + u'=' +
                       QString::number(Manager.Difference(i)->Decision);
    EXPECT_EQ(decided, QStringList({"[N1] in Board.PcbDoc=0", "[N2] in Sheet1.SchDoc=2",
                                    "[R1] in Sheet1.SchDoc <=> [R2] in Board.PcbDoc=2"}));
    EXPECT_EQ(Manager.CountActionable(), 2);
    EXPECT_EQ(Manager.CountResolvableDifferences(), 2);

    // The project commands' direction 2 changes side A, document 1, whose editor does all.
    Manager.SetEcoDirection(2);
    // Towards the sheet all three can be done: N1 is added, N2 removed and R1 renamed. A new
    // direction decides every difference again, including N1, which had no decision before.
    EXPECT_EQ(Manager.CountActionable(), 3);
    Manager.SetEcoDirection(1);
    EXPECT_EQ(Manager.CountActionable(), 2) << "direction 1 changes side B, the board";
    Manager.SetEcoDirection(2);
    // An editor that stops supporting an action sends its difference back to no action.
    SchEditor.Answers[QStringLiteral("DM_ChangeObject Check")] = QStringLiteral("false");
    // A decision already stored does not follow the editor's new answer by itself; this call
    // checks the decisions again. The rename falls out and the two nets remain, 3 - 1 = 2.
    Manager.ResetUnsupportedDecisions();
    EXPECT_EQ(Manager.CountActionable(), 2);
    EXPECT_EQ(Manager.Difference(2)->Decision, eDifferenceDecision_NoAction);
}

TEST_F(DifferenceManager, TheTreeGroupsTheDifferencesByKind) {
    const TDifferenceTreeNode empty = Manager.TreeNode();
    EXPECT_EQ(empty.Caption, "Differences Detected(0)");
    EXPECT_EQ(empty.ImageIndex, 8);
    EXPECT_TRUE(empty.Children.empty()) << "no group for kinds without differences";

    AddThree();
    // TreeNode returns a tree by value, so the empty one taken earlier is not affected by the
    // differences added since.
    const TDifferenceTreeNode root = Manager.TreeNode();
    EXPECT_EQ(root.Caption, "Differences Detected(3)");
    ASSERT_EQ(root.Children.size(), 2u);
    EXPECT_EQ(root.Children[0].Caption, "Extra Nets(2)");
    EXPECT_TRUE(root.Children[0].Expanded);
    ASSERT_EQ(root.Children[0].Children.size(), 2u);
    // A reference into root, valid as long as root is. Data holds the difference at this level and
    // the involved object one level below.
    const TDifferenceTreeNode& net = root.Children[0].Children[0];
    EXPECT_EQ(net.Caption, "[N1] in Board.PcbDoc");
    EXPECT_EQ(net.Data, Manager.Difference(0));
    // A net that exists on one side has one object node; the designator's difference, with an
    // object on both sides, has two.
    ASSERT_EQ(net.Children.size(), 1u);
    EXPECT_EQ(net.Children[0].Data, &PcbN1);
    EXPECT_EQ(root.Children[1].Caption, "Different Designators(1)");
    EXPECT_EQ(root.Children[1].Children[0].Children.size(), 2u) << "both components";

    TXPTreeList tree;
    tree.CreateColumn(QStringLiteral("Column1"), QString());
    // The same nodes go into the tree control. With a null parent the root becomes a top node, and
    // its two rows are the kind groups.
    TdxTreeListNode* top = Manager.AddToTree(&tree, nullptr);
    ASSERT_TRUE(top);
    EXPECT_EQ(top->text(), "Differences Detected(3)");
    EXPECT_EQ(top->rowCount(), 2);
}

TEST_F(DifferenceManager, TheGridHasOneGroupRowPerKindAndRefreshesItsRows) {
    AddThree();
    TXPTreeList grid;
    // The columns must exist before the grid is filled: FillGrid sets the captions of columns 1
    // and 2, and the checks below read cells up to column 4.
    for (int i = 0; i < 8; ++i)
        grid.CreateColumn(QStringLiteral("Column%1").arg(i), QString());
    Manager.FillGrid(&grid);
    EXPECT_EQ(grid.Columns(1)->Caption, "SCH Document [Sheet1.SchDoc]");
    EXPECT_EQ(grid.Columns(2)->Caption, "PCB Document [Board.PcbDoc]");
    const std::vector<TDifferenceGridGroup> groups = Manager.GridGroups();
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].Caption, "Extra Nets(2)");
    EXPECT_EQ(groups[1].Kind, eDifference_ComponentDesignator);
    for (int32_t i = 0; i < Manager.Count(); ++i) {
        TDifference* difference = Manager.Difference(i);
        ASSERT_TRUE(difference->GridNode);
        // FillGrid leaves in each difference a pointer to its row, and the row carries the
        // difference's serial id. A group row stands for no single difference and carries the
        // manager's id instead.
        EXPECT_EQ(TreeNodeDataId(&grid, difference->GridNode), difference->SerialId());
        ASSERT_TRUE(difference->GridNode->parent());
        EXPECT_EQ(TreeNodeDataId(&grid, difference->GridNode->parent()), Manager.SerialId());
    }
    Manager.SetAllDecisions(eDifferenceDecision_UpdateDocument1);
    // The rows are already there, so the new decisions are written into their cells through the
    // stored pointers; the grid is not built anew.
    Manager.RefreshGrid(&grid);
    TDifference* designator = Manager.Difference(2);
    const QStandardItem* parent = designator->GridNode->parent();
    // GridNode is the item of the row's first cell. The other cells are its siblings and are
    // reached through the parent by row and column.
    EXPECT_EQ(parent->child(designator->GridNode->row(), 4)->text(), "Update");
    EXPECT_EQ(parent->child(designator->GridNode->row(), 3)->text(), "1");
}

// Three extra nets and a changed designator: the declarations, then the nets each with the
// count 3, then the designator with the count 1.
TEST_F(DifferenceManager, TheReportDataGroupsTheLinesByKindWithTheirCounts) {
    // N7 falls between N2 and N10 although it lies on the other side, so the sort mixes both sides
    // within one kind. The designator is added second and must still come last.
    TNet boardOnly{&Pcb, QStringLiteral("N7")};
    Manager.AddExtraObjectDifference(&Sch, &Sch, &Pcb, &SchN2, nullptr);
    Manager.AddDesignatorDifference(&SchR1, &PcbR1, &Sch, &Pcb);
    Manager.AddExtraObjectDifference(&Sch, &Sch, &Pcb, &SchN10, nullptr);
    Manager.AddExtraObjectDifference(&Pcb, &Sch, &Pcb, nullptr, &boardOnly);
    const QStringList lines = Manager.ReportData();
    // One line of declarations and one for each of the four differences.
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], "Field=Project~String|Field=Document1~String|Field=Document2~String|"
                        "Field=DocumentKind1~String|Field=DocumentKind2~String|Field=DifferenceType~String|"
                        "Field=Object1~String|Field=Object2~String|Field=Decision~String|Field=Verb~String|"
                        "Field=AffectedObject~String|Field=Direction~String|Field=AffectedDocument~String|"
                        "Field=FullAction~String|Field=CountForKind~String");
    for (int i = 1; i <= 3; ++i) {
        EXPECT_TRUE(lines[i].startsWith(QLatin1String("Board.PrjPcb|Sheet1.SchDoc|Board.PcbDoc|"))) << i;
        // Sections count from 0 in the order of the declarations: 5 is DifferenceType, 6 Object1
        // and 7 Object2. N7 exists only on the board, so it is read from section 7.
        EXPECT_EQ(lines[i].section(u'|', 5, 5), "Extra Nets");
        EXPECT_TRUE(lines[i].endsWith(QLatin1String("|3"))) << lines[i].toStdString();
        // As many parts as the first line declares fields, so an absent object must leave an empty
        // part and not shorten the line.
        EXPECT_EQ(lines[i].split(u'|').size(), 15);
    }
    // In the manager's order: N2, N7 (on the board only), N10.
    EXPECT_EQ(lines[1].section(u'|', 6, 6), "[N2]");
    EXPECT_EQ(lines[2].section(u'|', 7, 7), "[N7]");
    EXPECT_EQ(lines[3].section(u'|', 6, 6), "[N10]");
    // The difference writes its own part of the line. The manager puts the project in front and
    // the count for the kind behind it, since a single difference does not know how many others
    // share its kind.
    EXPECT_EQ(lines[4], QStringLiteral("Board.PrjPcb|") + Manager.Difference(3)->ReportLine() + "|1");
    EXPECT_EQ(Manager.GetDifferenceLines(), lines);
}

TEST_F(DifferenceManager, TheReportRunsOnItsDataFileBesideTheProject) {
    AddThree();
    ASSERT_TRUE(Manager.Report());
    ASSERT_EQ(Env.Client->Processes.size(), 1);
    const QString sent = Env.Client->Processes[0];
    ASSERT_TRUE(sent.startsWith(QLatin1String("Inkhollow:RunReport "))) << sent.toStdString();
    // Everything after the first space is taken, so paths may hold spaces, and a value is
    // everything after its first equals sign. A name that is not found gives a null string, which
    // fails the checks below.
    const auto parameter = [&](const char* Name) {
        for (const QString& entry : sent.section(u' ', 1).split(u'|'))
            if (entry.section(u'=', 0, 0) == QLatin1String(Name)) return entry.section(u'=', 1);
        return QString();
    };
    // The project's path /design/Board.PrjPcb with its extension replaced.
    EXPECT_EQ(parameter("ProjectFilePath"), "/design/Board.DIF");
    EXPECT_TRUE(parameter("TemplateFilePath").endsWith(QLatin1String("/Templates/DifferencesReport.rtm")));
    // The file must still exist after Report has returned, because the report process reads it
    // later. That leaves the removal to the test.
    QFile data(parameter("DataFilePath"));
    ASSERT_TRUE(data.open(QIODevice::ReadOnly));
    // UTF-8 with CR LF between the lines and after the last one too.
    EXPECT_EQ(QString::fromUtf8(data.readAll()), Manager.ReportData().join("\r\n") + "\r\n");
    data.close();
    data.remove();
}

// Without a data file the report generator would run on nothing: the report says it failed
// and does not run.
TEST_F(DifferenceManager, WithoutATemporaryFileTheReportFailsAndDoesNotRun) {
    AddThree();
    const QByteArray previous = qgetenv("TMPDIR");
    // A temporary folder that is missing, and one that is a file.
    const QString missing = QDir(QDir::tempPath()).filePath(QStringLiteral("missing/folder"));
    // Both paths are worked out before TMPDIR is changed, because QDir::tempPath() follows that
    // variable on Unix.
    const QString file =
        testing_support::WriteFile(QDir(QDir::tempPath()).filePath(QStringLiteral("plain")), "x");
    for (const QString& folder : {missing, file}) {
        SCOPED_TRACE(folder.toStdString());
        qputenv("TMPDIR", folder.toUtf8());
        testing_support::DialogAnswers answers(mrOk);
        const bool reported = Manager.Report();
        // Put back before the expectations, so that nothing after the call, the next round
        // included, works with the unusable folder.
        qputenv("TMPDIR", previous);
        EXPECT_FALSE(reported);
        EXPECT_TRUE(Env.Client->Processes.isEmpty()) << Env.Client->Processes.join(u'\n').toStdString();
        ASSERT_EQ(answers.Asked.size(), 1u);
        EXPECT_EQ(answers.Asked[0].Caption, "Error");
        EXPECT_TRUE(answers.Asked[0].Msg.startsWith(QLatin1String("Cannot create the differences report")));
    }
    // A temporary file that falls back to a relative name would end up here, so the current folder
    // is searched as well.
    EXPECT_TRUE(QDir::current().entryList({QStringLiteral("Dif*.tmp")}).isEmpty())
        << "nothing in the current folder";
}

// A dialog that keeps the change order's modifications as it is filled.
class TRecordedDialog : public TChangesDialog {
public:
    // The manager and the list are held by reference, so both must outlive the dialog.
    TRecordedDialog(TChangeManager& AManager, QStringList& AShown)
        : Manager(AManager)
        , Shown(AShown) {}
    bool Fill() override {
        // Keeps the order of the change order. The pass number comes first in the line so that the
        // test can cut it off at the first space. The two texts go in with one arg call, so a
        // percent sign in the first is not taken for a placeholder.
        for (TModification* modification : Manager.Modifications())
            Shown << QStringLiteral("%1 %2 %3")
                         .arg(EcoPass(modification->Kind()))
                         .arg(modification->TargetFileName(), modification->Details());
        return !Shown.isEmpty();
    }
    bool ShowModal() override { return true; }
    void RefreshRow(TModification&) override {}
    void ChangesCleared() override {}
    TChangeManager& Manager;
    QStringList& Shown;
};

// The change order holds each supported decided difference's modification in ECO order;
// executed, the editors get them pass by pass.
TEST_F(DifferenceManager, TheChangeOrderHoldsTheDecidedDifferencesInEcoOrder) {
    AddThree();
    // Pin 1 of the board's R2 belongs to N1 on the board only. The last two arguments are the nets
    // the member belongs to on either side.
    Manager.AddExtraMemberDifference(&Pcb, &Sch, &Pcb, nullptr, &PcbPin, &SchN1, &PcbN1);
    PcbEditor.Answers[QStringLiteral("DM_RemoveObject Check")] = QStringLiteral("false");
    Manager.SetAllDecisions(eDifferenceDecision_UpdateDocument1);
    // Decided, but its editor no longer supports the action: it adds nothing.
    Manager.Difference(0)->Decision = eDifferenceDecision_UpdateDocument2;
    QStringList shown;
    TChangesDialogFactory previous = SetChangesDialogFactory(
        [&shown](TChangeManager& Changes) { return std::make_unique<TRecordedDialog>(Changes, shown); });
    EXPECT_TRUE(Manager.MakeEco());
    SetChangesDialogFactory(previous);
    // Four differences give three modifications. The first, N1, was switched to removal from the
    // board by writing Decision directly, past the check that SetAllDecisions makes, and is left
    // out when the order is built.
    ASSERT_EQ(shown.size(), 3) << shown.join(u'\n').toStdString();
    for (int i = 1; i < shown.size(); ++i)
        EXPECT_LE(shown[i - 1].section(u' ', 0, 0).toInt(), shown[i].section(u' ', 0, 0).toInt())
            << shown.join(u'\n').toStdString();
    EXPECT_EQ(shown.filter(QStringLiteral("Sheet1.SchDoc")).size(), 3) << "every update goes to the sheet";

    // The checks made so far are in the same log; clearing it leaves only what the execution
    // sends.
    Log.clear();
    EXPECT_TRUE(Manager.CreateAndExecuteECO(true));
    const QStringList performed = Calls(QStringLiteral("Perform"));
    // Remove, change, then add members. The order matters for the pin: by the time R2-1 is added
    // to N1, the sheet's R1 is already called R2.
    EXPECT_EQ(performed, QStringList({"Sheet1.SchDoc DM_RemoveObject Perform N2",
                                      "Sheet1.SchDoc DM_ChangeObject Perform kind 10 R1|R2",
                                      "Sheet1.SchDoc DM_AddMemberToObject Perform R2-1|N1|N1"}));
}

TEST_F(DifferenceManager, TheProjectCommandsReachTheManagerThroughItsInterface) {
    TDifferenceManager& own = Project.DifferenceManager();
    EXPECT_EQ(&own, &Project.DifferenceManager()) << "one manager per project";
    EXPECT_EQ(own.Project1(), &Project);

    // Sides are counted from 0 here, while the documents are numbered from 1.
    EXPECT_EQ(Manager.GetSideName(0), "SCH Document [Sheet1.SchDoc]");
    EXPECT_EQ(Manager.GetSideName(1), "PCB Document [Board.PcbDoc]");
    // Without a document the side is named after its project's file, and without a project its
    // name is empty.
    Manager.SetDesigns(nullptr, nullptr, &Project, nullptr);
    EXPECT_EQ(Manager.GetSideName(0), "Board.PrjPcb");
    EXPECT_EQ(Manager.GetSideName(1), QString());
    Manager.SetDesigns(&Sch, &Pcb, &Project, &Project);

    // The comparator and the form come through their hooks.
    EXPECT_FALSE(Manager.RunComparator(eComparator_Synchronizer, false)) << "no comparator installed";
    QStringList ran;
    TComparatorRunner before =
        SetComparatorRunner([&](TDifferenceManager& M, TComparatorKind Kind, bool Report) {
            ran << QStringLiteral("%1 %2").arg(int(Kind)).arg(Report);
            // The comparator adds its results through the manager's ordinary factories and takes
            // the documents from the manager, which is why the designs were set again above.
            M.AddExtraObjectDifference(&Sch, M.Document1(), M.Document2(), &SchN2, nullptr);
            return true;
        });
    EXPECT_TRUE(Manager.RunComparator(eComparator_ComponentSynchronizer, true));
    SetComparatorRunner(before);
    // The comparator kind's number, then the report flag, where true is written as 1.
    EXPECT_EQ(ran, QStringList{"1 1"});
    EXPECT_EQ(Manager.GetDifferenceCount(), 1);

    int32_t answer = 0;
    TDifferencesFormRunner formBefore = SetDifferencesFormRunner([&](TDifferenceManager&) { return answer; });
    EXPECT_FALSE(Manager.ShowDifferences()) << "closed";
    answer = 2;
    EXPECT_TRUE(Manager.ShowDifferences());
    EXPECT_EQ(Env.Client->Processes.size(), 1) << "the report ran";
    SetDifferencesFormRunner(formBefore);
    // The report leaves its data file behind. The path is cut from the recorded command, from
    // after "DataFilePath=" up to the next separator.
    for (const QString& process : Env.Client->Processes) {
        QString data = process.section(QStringLiteral("DataFilePath="), 1).section(u'|', 0, 0);
        QFile::remove(data);
    }
    EXPECT_FALSE(Manager.ShowDifferences()) << "no form installed";

    // A freed side reads as none.
    auto board = std::make_unique<TSourceDocument>(&Project, QStringLiteral("/design/Other.PcbDoc"));
    Manager.SetDocument2(board.get());
    // The manager does not own the document. It is freed while still set as side 2, and the
    // manager must then answer null and an empty caption instead of using the old pointer.
    board.reset();
    EXPECT_EQ(Manager.Document2(), nullptr);
    EXPECT_EQ(Manager.Document2Caption(), QString());
}

} // namespace comparator_difference_manager_test
