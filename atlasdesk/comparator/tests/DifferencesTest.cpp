// The difference objects: the kinds' table, the texts each family gives for each decision,
// the levels that keep or drop a difference, the report line, the editor's answers that allow
// a decision, and the modifications a decided difference adds to a change order.
#include <functional>

#include <gtest/gtest.h>

#include <QStandardItem>

#include "atlasdesk/comparator/Differences.h"
#include "atlasdesk/comparator/tests/DifferenceTestSupport.h"
#include "atlasdesk/eco/ChangeManager.h"
#include "rtl/controls/widgets/XPTreeList.h"

namespace comparator_differences_test {

using namespace atlasdesk;

using Differences = comparator_testing::DifferenceTest;

// The loop checks rules that hold for every kind, and the table after it pins selected rows. A new
// kind has to satisfy the loop even if no row is added for it.
TEST(DifferenceKinds, TheTableGivesEachKindItsTitleGroupFamilyAndModification) {
    for (int32_t kind = 0; kind < cDifferenceKinds; ++kind) {
        // The kind number is also the index into the table, so an entry out of place fails here.
        EXPECT_EQ(DifferenceKindInfo(kind).Kind, kind);
        // Kind 0 stands for no difference and is the one kind without a title.
        EXPECT_EQ(KindTitleOf(kind).isEmpty(), kind == 0) << kind;
        // Extra objects and extra members leave the modification unknown, since adding or removing
        // depends on the decision. A changed object has one modification whichever side is
        // updated, such as kind 13 with its change of designator.
        const bool changed = DifferenceKindInfo(kind).Family == eDifferenceFamily_ChangedObject;
        const bool unknown = DifferenceKindInfo(kind).Modification == eModification_Unknown;
        // Every changed kind but the physical ones says what its update makes.
        EXPECT_EQ(unknown, !changed || kind == eDifference_SchematicObject || kind == eDifference_PcbObject)
            << kind;
    }
    struct Row {
        int32_t Kind;
        const char* Title;
        uint8_t Group;
        TDifferenceFamily Family;
        TModificationKind Modification;
    };
    // The rows cover the three families and the groups 0 to 3. Because the kinds are written as
    // plain numbers, renumbering the enumeration also shows up here.
    const Row rows[] = {
        {1, "Extra Components", 0, eDifferenceFamily_ExtraObject, eModification_Unknown},
        {3, "Extra Pins in Nets", 1, eDifferenceFamily_ExtraMember, eModification_Unknown},
        {12, "Object With Extra Parameters", 2, eDifferenceFamily_ExtraMember, eModification_Unknown},
        {13, "Different Designators", 0, eDifferenceFamily_ChangedObject,
         eModification_ChangeComponentDesignator},
        {19, "Changed Net Class Name", 0, eDifferenceFamily_ChangedObject, eModification_ChangeNetClassName},
        {25, "Different Design Item IDs", 0, eDifferenceFamily_ChangedObject,
         eModification_ChangeComponentLibRef},
        {27, "Extra PCB Objects", 3, eDifferenceFamily_ExtraObject, eModification_Unknown},
        {31, "Extra Differential Pairs", 1, eDifferenceFamily_ExtraObject, eModification_Unknown},
        {33, "Different Differential Pair Negative Net Names", 1, eDifferenceFamily_ChangedObject,
         eModification_ChangeDifferentialPairNegativeNetName},
        {35, "Different Component Libraries", 0, eDifferenceFamily_ChangedObject,
         eModification_ChangeComponentLibrary},
    };
    for (const Row& row : rows) {
        const TDifferenceKindInfo& info = DifferenceKindInfo(row.Kind);
        EXPECT_EQ(KindTitleOf(row.Kind), QLatin1String(row.Title));
        EXPECT_EQ(info.Group, row.Group) << row.Kind;
        EXPECT_EQ(info.Family, row.Family) << row.Kind;
        EXPECT_EQ(info.Modification, row.Modification) << row.Kind;
    }
    // Numbers just outside the table, below 0 and after 35, must give an empty title and not read
    // past its ends.
    EXPECT_EQ(KindTitleOf(-1), QString());
    EXPECT_EQ(KindTitleOf(36), QString());
}

// The same object id leads to different kinds depending on its role. A net is an extra net as an
// object and a net class member as a member. A pin is nothing as an object but an extra node as a
// member, and a rule is the reverse: a kind as an object, none as a member.
TEST(DifferenceKinds, ExtraAndMemberKindsAreChosenByObjectId) {
    // Several ids may share one kind, as the external and the hashed schematic object do. Ids that
    // cannot stand alone as an extra object, such as a part or a pin, map to none.
    const std::pair<int32_t, TDifferenceKind> extra[] = {
        {eIdFullComponent, eDifference_ExtraComponent},
        {eIdNet, eDifference_ExtraNet},
        {eIdComponentClass, eDifference_ExtraComponentClass},
        {eIdNetClass, eDifference_ExtraNetClass},
        {eIdChannelClass, eDifference_ExtraChannelClass},
        {eIdRule, eDifference_ExtraRule},
        {eIdRoom, eDifference_ExtraRoomDefinition},
        {eIdExternalObject, eDifference_ExtraSchematicObject},
        {eIdHashedSCHObject, eDifference_ExtraSchematicObject},
        {eIdDocumentPCB, eDifference_ExtraPcbObject},
        {eIdHashedPCBObject, eDifference_ExtraPcbObject},
        {eIdDifferentialPair, eDifference_ExtraDifferentialPair},
        {eIdPart, eDifference_None},
        {eIdPin, eDifference_None}};
    for (const auto& [id, kind] : extra)
        EXPECT_EQ(ExtraObjectKindOf(id), kind) << id;
    const std::pair<int32_t, TDifferenceKind> member[] = {
        {eIdDocumentSCH, eDifference_ExtraChannelClassMember},
        {eIdNet, eDifference_ExtraNetClassMember},
        {eIdPart, eDifference_ExtraComponentClassMember},
        {eIdFullComponent, eDifference_ExtraComponentClassMember},
        {eIdParameter, eDifference_ExtraParameter},
        {eIdPin, eDifference_ExtraNode},
        {eIdRule, eDifference_None}};
    for (const auto& [id, kind] : member)
        EXPECT_EQ(ExtraMemberKindOf(id), kind) << id;
}

// What each family reads for each decision: verb, affected object, direction, document.
TEST_F(Differences, EachFamilyNamesItsVerbObjectDirectionAndDocumentPerDecision) {
    // Make is a function, not a ready object, so each case gets its own difference and a decision
    // set in one cannot carry over.
    struct Case {
        const char* Name;
        std::function<std::unique_ptr<TDifference>()> Make;
        int Decision;
        const char* Verb;
        const char* Object;
        const char* Direction;
        const char* Document;
    };
    // A null object marks the side where the thing is missing: null first means it exists only in
    // document 2, null second only in document 1.
    const auto onlyOnBoard = [this] { return Make(eDifference_ExtraNet, nullptr, &PcbN1); };
    const auto onlyOnSheet = [this] { return Make(eDifference_ExtraNet, &SchN1, nullptr); };
    const auto designator = [this] { return Make(eDifference_ComponentDesignator, &SchR1, &PcbR1); };
    // For members the first pair is the member on each side and the second pair its container on
    // each side. The net exists in both documents here; just the pin is missing from one.
    const auto memberOnBoard = [this] {
        return Make(eDifference_ExtraNode, nullptr, &PcbPin, &SchN1, &PcbN1);
    };
    const auto memberOnSheet = [this] {
        return Make(eDifference_ExtraNode, &SchPin, nullptr, &SchN1, &PcbN1);
    };
    // Updating the side that lacks the object adds it, and updating the side that has it removes
    // it. A net found only on the board is added to Sheet1.SchDoc by decision 1 and removed from
    // Board.PcbDoc by decision 2. A changed object is named as the updated document knows it: [R1]
    // on the sheet, [R2] on the board.
    const Case cases[] = {
        {"extra on 2, none", onlyOnBoard, 0, "No Action", "", "", ""},
        {"extra on 2, update 1", onlyOnBoard, 1, "Add", "[N1]", "To", "Sheet1.SchDoc"},
        {"extra on 2, update 2", onlyOnBoard, 2, "Remove", "[N1]", "From", "Board.PcbDoc"},
        {"extra on 1, update 1", onlyOnSheet, 1, "Remove", "[N1]", "From", "Sheet1.SchDoc"},
        {"extra on 1, update 2", onlyOnSheet, 2, "Add", "[N1]", "To", "Board.PcbDoc"},
        {"changed, none", designator, 0, "No Action", "", "", ""},
        {"changed, update 1", designator, 1, "Update", "[R1]", "In", "Sheet1.SchDoc"},
        {"changed, update 2", designator, 2, "Update", "[R2]", "In", "Board.PcbDoc"},
        {"member on 2, update 1", memberOnBoard, 1, "Add", "[R2-1] in N1 To Net N1", "In", "Sheet1.SchDoc"},
        {"member on 2, update 2", memberOnBoard, 2, "Remove", "[R2-1] in N1 From Net N1", "In",
         "Board.PcbDoc"},
        {"member on 1, update 1", memberOnSheet, 1, "Remove", "[R1-1] in N1 From Net N1", "In",
         "Sheet1.SchDoc"},
        {"member on 1, update 2", memberOnSheet, 2, "Add", "[R1-1] in N1 To Net N1", "In", "Board.PcbDoc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::unique_ptr<TDifference> difference = c.Make();
        difference->Decision = TDifferenceDecision(c.Decision);
        EXPECT_EQ(difference->VerbText(), QLatin1String(c.Verb));
        EXPECT_EQ(difference->AffectedObjectText(), QLatin1String(c.Object));
        EXPECT_EQ(difference->DirectionText(), QLatin1String(c.Direction));
        EXPECT_EQ(difference->AffectedDocumentText(), QLatin1String(c.Document));
        // The four parts are joined by single spaces even when some are empty, so with no decision
        // the text is "No Action" followed by three spaces. The report line test below expects
        // that same ending.
        EXPECT_EQ(difference->FullActionText(),
                  difference->VerbText() + u' ' + difference->AffectedObjectText() + u' ' +
                      difference->DirectionText() + u' ' + difference->AffectedDocumentText());
        // Whatever the decision, no action included, the resulting action must belong to the set
        // the difference says it supports.
        EXPECT_TRUE(difference->SupportedActions().Contains(difference->Action()));
    }
}

TEST_F(Differences, DescriptionsNameTheObjectsTheirDocumentsAndContainers) {
    // With one side missing, the description names just the object that exists and its document. A
    // changed pair names both, joined by "<=>".
    EXPECT_EQ(Make(eDifference_ExtraNet, nullptr, &PcbN1)->Description(), "[N1] in Board.PcbDoc");
    EXPECT_EQ(Make(eDifference_ComponentDesignator, &SchR1, &PcbR1)->Description(),
              "[R1] in Sheet1.SchDoc <=> [R2] in Board.PcbDoc");
    // A member present only in document 2 names its container there, then the other.
    auto member = Make(eDifference_ExtraNode, nullptr, &PcbPin, &SchN1, &PcbN1);
    EXPECT_EQ(member->Description(), member->Object2Text() + " in " + member->Container2Text() +
                                         " missing in " + member->Container1Text());
    EXPECT_EQ(member->Container1Text(), "Net N1");
    // The order counts: the member first, then the container on its own side, then the container
    // that lacks it.
    EXPECT_EQ(member->Objects(), (std::vector<TConnective*>{&PcbPin, &PcbN1, &SchN1}));
    // The missing side is left out of the list and not returned as a null entry.
    EXPECT_EQ(Make(eDifference_ExtraNet, nullptr, &PcbN1)->Objects(), std::vector<TConnective*>{&PcbN1});
    EXPECT_EQ(Make(eDifference_ComponentDesignator, &SchR1, &PcbR1)->Objects(),
              (std::vector<TConnective*>{&SchR1, &PcbR1}));
    // A difference's caption is its kind's title; a missing object has no text and no image.
    auto extra = Make(eDifference_ExtraNet, nullptr, &PcbN1);
    EXPECT_EQ(extra->GetShortDescriptor(), "Extra Nets");
    EXPECT_EQ(extra->Object1Text(), QString());
    EXPECT_EQ(extra->Object1ImageIndex(), -1);
    // The document's name is given even though the object is missing from it.
    EXPECT_EQ(extra->Document1Name(), "Sheet1.SchDoc");
}

// The text is the property, a space and the designator in brackets, read from the part on the
// asked side, as in "RES-0603 [R1]".
TEST_F(Differences, PartKindsShowTheirPropertyBesideTheDesignator) {
    SchR1.DesignItemID = QStringLiteral("RES-0603");
    SchR1.Comment = QStringLiteral("10k");
    SchR1.Description = QStringLiteral("Resistor");
    SchR1.SourceLibraryName = QStringLiteral("Passives.SchLib");
    // The footprint was never set, so its text keeps the separating space and reads " [R1]". The
    // component kind puts no property in front at all and reads "[R1]".
    const std::pair<TDifferenceKind, const char*> rows[] = {
        {eDifference_ComponentDesignItemID, "RES-0603 [R1]"},
        {eDifference_ComponentComment, "10k [R1]"},
        {eDifference_ComponentDescription, "Resistor [R1]"},
        {eDifference_ComponentLibrary, "Passives.SchLib [R1]"},
        {eDifference_ComponentFootprint, " [R1]"},
        {eDifference_ComponentKind, "[R1]"},
    };
    for (const auto& [kind, text] : rows)
        EXPECT_EQ(Make(kind, &SchR1, &PcbR1)->Object1Text(), QLatin1String(text)) << int(kind);
    EXPECT_EQ(Make(eDifference_ComponentFootprint, &SchR1, &PcbR1)->Object1ImageIndex(), 36);
}

// Level 0 drops a kind, level 1 drops what differs only in letter case where the kind has
// an equality test, level 2 keeps everything.
TEST_F(Differences, LevelsDecideWhichDifferencesAreReported) {
    // Both pairs differ in letter case alone, which is where level 1 matters. The designator kind
    // compares without case and drops the pair r1 and R1. The design item kind has no such test
    // and reports res and RES.
    SchR1.LogicalDesignator = QStringLiteral("r1");
    PcbR1.LogicalDesignator = QStringLiteral("R1");
    SchR1.DesignItemID = QStringLiteral("res");
    PcbR1.DesignItemID = QStringLiteral("RES");
    struct Case {
        TDifferenceKind Kind;
        uint8_t Level;
        bool Reported;
    };
    const Case cases[] = {
        {eDifference_ComponentDesignator, 0, false},   {eDifference_ComponentDesignator, 1, false},
        {eDifference_ComponentDesignator, 2, true},    {eDifference_ComponentDesignItemID, 1, true},
        {eDifference_ComponentDesignItemID, 0, false}, {eDifference_ExtraNet, 1, true},
    };
    for (const Case& c : cases) {
        // The level is kept per kind in the project, so changing it for one kind leaves the others
        // as they were.
        Project.DifferenceLevels[c.Kind] = c.Level;
        EXPECT_EQ(Make(c.Kind, &SchR1, &PcbR1)->IsReportable(), c.Reported)
            << int(c.Kind) << " at level " << int(c.Level);
    }
    // Designators that differ in more than case stay at level 1.
    PcbR1.LogicalDesignator = QStringLiteral("R5");
    // Needed because the last designator row of the table left this level at 2, where everything
    // is reported and the check would prove nothing.
    Project.DifferenceLevels[eDifference_ComponentDesignator] = 1;
    EXPECT_TRUE(Make(eDifference_ComponentDesignator, &SchR1, &PcbR1)->IsReportable());
    // Without an owner document's project every difference is reported.
    TSourceDocument loose{nullptr, QStringLiteral("/elsewhere/Loose.SchDoc")};
    // The compared documents are the usual ones. Just the first argument, the owner, has no
    // project, and so there is no level to look up.
    EXPECT_TRUE(CreateDifference(&loose, eDifference_ExtraNet, &Sch, &Pcb, &SchN1, nullptr)->IsReportable());
}

// The fields are the two documents, their two kinds, the title, the two objects, the decision, the
// verb, the affected object, the direction, the affected document and the full action. Readers
// find a field by its position, so an empty one must still be written.
TEST_F(Differences, TheReportLineHasThirteenFieldsEmptyOnesIncluded) {
    auto extra = Make(eDifference_ExtraNet, nullptr, &PcbN1);
    // The object of document 1 is missing, hence the empty sixth field before [N1]. With no
    // decision, fields ten to twelve are empty too, which gives the four separators in a row.
    EXPECT_EQ(extra->ReportLine(), "Sheet1.SchDoc|Board.PcbDoc|SCH Document|PCB Document|Extra Nets||[N1]|"
                                   "No Action|No Action||||No Action   ");
    EXPECT_EQ(extra->ReportLine().split(u'|').size(), 13);
    extra->Decision = eDifferenceDecision_UpdateDocument1;
    EXPECT_EQ(extra->ReportLine(), "Sheet1.SchDoc|Board.PcbDoc|SCH Document|PCB Document|Extra Nets||[N1]|"
                                   "Update Document1|Add|[N1]|To|Sheet1.SchDoc|Add [N1] To Sheet1.SchDoc");
    // Without a second document the fields stay in place.
    TExtraObjectDifference alone(&Sch, eDifference_ExtraNet, &Sch, nullptr, &SchN1, nullptr);
    EXPECT_EQ(alone.ReportLine().split(u'|').size(), 13);
    EXPECT_TRUE(
        alone.ReportLine().startsWith(QLatin1String("Sheet1.SchDoc||SCH Document||Extra Nets|[N1]|")));
}

// A decision is allowed when the target editor supports its action; no action always is.
TEST_F(Differences, ADecisionIsAllowedWhenTheTargetEditorSupportsItsAction) {
    auto net = Make(eDifference_ExtraNet, nullptr, &PcbN1);
    // The net exists only on the board, so decision 2 would remove it there, and this answer
    // refuses exactly that. Decision 1 adds it to the sheet, whose editor has no such refusal.
    PcbEditor.Answers[QStringLiteral("DM_RemoveObject Check")] = QStringLiteral("false");
    EXPECT_TRUE(net->CanApplyDecision(eDifferenceDecision_UpdateDocument1));
    EXPECT_FALSE(net->CanApplyDecision(eDifferenceDecision_UpdateDocument2));
    EXPECT_TRUE(net->CanApplyDecision(eDifferenceDecision_NoAction));
    // The check works with a decision that may differ from the one held, so the one held must be
    // unchanged afterwards.
    EXPECT_EQ(net->Decision, eDifferenceDecision_NoAction) << "asking leaves the decision as it was";
    // Two calls for three questions: no action is answered without asking an editor. Each question
    // goes to the document that the decision would change, as a Check that performs nothing.
    EXPECT_EQ(Calls(),
              QStringList({"Sheet1.SchDoc DM_AddObject Check N1", "Board.PcbDoc DM_RemoveObject Check N1"}));

    // A document without an editor that takes change orders supports nothing.
    TSourceDocument closed{&Project, QStringLiteral("/design/Closed.SchDoc")};
    TExtraObjectDifference nowhere(&Sch, eDifference_ExtraNet, &closed, &Pcb, nullptr, &PcbN1);
    EXPECT_FALSE(nowhere.CanApplyDecision(eDifferenceDecision_UpdateDocument1));
    EXPECT_TRUE(nowhere.CanApplyDecision(eDifferenceDecision_NoAction));
    nowhere.Decision = eDifferenceDecision_UpdateDocument1;
    // Even with the decision forced, performing it reports failure to the caller when the target
    // has no editor.
    EXPECT_FALSE(nowhere.ProcessAction(eECO_PerformAction));
}

// Each family asks the editor of the document its action changes, with the objects in the
// order the editor expects, and adds the matching modification.
TEST_F(Differences, EachActionGoesToTheTargetEditorAndBecomesItsModification) {
    struct Case {
        const char* Name;
        std::function<std::unique_ptr<TDifference>()> Make;
        int Decision;
        const char* Call;
        TModificationKind Modification;
        const char* Target;
    };
    // Call holds the target document, the editor's method, the step and the objects. For a changed
    // pair the target's own object comes first, so the order turns with the decision: R1|R2 for
    // the sheet, R2|R1 for the board. Adding a member passes the member and both containers, while
    // removing it passes the member and one container.
    const Case cases[] = {
        {"add to 1", [this] { return Make(eDifference_ExtraNet, nullptr, &PcbN1); }, 1,
         "Sheet1.SchDoc DM_AddObject Validate N1", eModification_AddNet, "Sheet1.SchDoc"},
        {"remove from 2", [this] { return Make(eDifference_ExtraNet, nullptr, &PcbN1); }, 2,
         "Board.PcbDoc DM_RemoveObject Validate N1", eModification_RemoveNet, "Board.PcbDoc"},
        {"update 1", [this] { return Make(eDifference_ComponentDesignator, &SchR1, &PcbR1); }, 1,
         "Sheet1.SchDoc DM_ChangeObject Validate kind 10 R1|R2", eModification_ChangeComponentDesignator,
         "Sheet1.SchDoc"},
        {"update 2", [this] { return Make(eDifference_ComponentDesignator, &SchR1, &PcbR1); }, 2,
         "Board.PcbDoc DM_ChangeObject Validate kind 10 R2|R1", eModification_ChangeComponentDesignator,
         "Board.PcbDoc"},
        {"add member to 1", [this] { return Make(eDifference_ExtraNode, nullptr, &PcbPin, &SchN1, &PcbN1); },
         1, "Sheet1.SchDoc DM_AddMemberToObject Validate R2-1|N1|N1", eModification_AddNode, "Sheet1.SchDoc"},
        {"remove member from 2",
         [this] { return Make(eDifference_ExtraNode, nullptr, &PcbPin, &SchN1, &PcbN1); }, 2,
         "Board.PcbDoc DM_RemoveMemberFromObject Validate R2-1|N1", eModification_RemoveNode, "Board.PcbDoc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The editors' log is shared by the cases, so it is emptied to leave just the calls of the
        // current one.
        Log.clear();
        std::unique_ptr<TDifference> difference = c.Make();
        difference->Decision = TDifferenceDecision(c.Decision);
        // Only the validating step is run, and it must send exactly one call to one editor.
        EXPECT_TRUE(difference->ProcessAction(eECO_ValidateAction));
        EXPECT_EQ(Calls(), QStringList{QLatin1String(c.Call)});
        // A new change manager for each case makes the count of one belong to this difference
        // alone.
        TChangeManager changes(&Project, &Project);
        difference->CreateModifications(changes);
        // Fatal, because the next two checks read modification 0.
        ASSERT_EQ(changes.ModificationCount(), 1);
        EXPECT_EQ(changes.Modification(0)->Kind(), c.Modification);
        EXPECT_EQ(changes.Modification(0)->TargetFileName(), QLatin1String(c.Target));
    }
    // No decision, no modification.
    TChangeManager changes(&Project, &Project);
    // A new difference starts with no action, and so it adds nothing to the change order.
    Make(eDifference_ExtraNet, nullptr, &PcbN1)->CreateModifications(changes);
    EXPECT_EQ(changes.ModificationCount(), 0);
}

TEST_F(Differences, AHierarchicalDifferenceOwnsItsChildrenAndGroupsThemByKind) {
    TDifference_HierarchicalSCHObject parent(&Sch, &Sch, &Pcb, &SchR1, &PcbR1);
    // The class itself fixes the kind, so the constructor takes none.
    EXPECT_EQ(parent.Kind(), eDifference_SchematicObject);
    // AddChild takes over the difference that Make returns, and the parent keeps it alive from
    // then on.
    parent.AddChild(Make(eDifference_ExtraNet, nullptr, &PcbN1));
    parent.AddChild(Make(eDifference_ExtraNet, &SchN1, nullptr));
    parent.AddChild(Make(eDifference_ComponentDesignator, &SchR1, &PcbR1));
    EXPECT_EQ(parent.ChildCount(), 3);
    EXPECT_EQ(parent.ChildCountOfKind(eDifference_ExtraNet), 2);
    // The serial id is kept instead of a pointer, so the later lookup does not depend on the child
    // still being there.
    const int64_t child = parent.Child(0)->SerialId();
    const TDifferenceTreeNode node = parent.TreeNode();
    EXPECT_EQ(node.Data, &parent);
    // Four nodes come from three children: one for each of the parent's two objects, then one for
    // each kind found, with the two extra nets sharing a group.
    ASSERT_EQ(node.Children.size(), 4u);
    EXPECT_EQ(node.Children[0].Caption, "R1 in Sheet1.SchDoc");
    EXPECT_EQ(node.Children[2].Caption, "Extra Nets(2)");
    EXPECT_EQ(node.Children[2].ImageIndex, 8);
    // A group node stands for several differences, so it carries none itself. Code that walks the
    // tree has to expect null here.
    EXPECT_EQ(node.Children[2].Data, nullptr);
    EXPECT_EQ(node.Children[2].Children.size(), 2u);
    EXPECT_EQ(node.Children[3].Caption, "Different Designators(1)");

    TXPTreeList tree;
    tree.CreateColumn(QStringLiteral("Column1"), QString());
    TdxTreeListNode* top = parent.AddToTree(&tree, nullptr);
    ASSERT_TRUE(top);
    // The tree row holds the difference's serial id, which FindLiveObject can turn back into an
    // object.
    EXPECT_EQ(TreeNodeDataId(&tree, top), parent.SerialId());
    // The widget shows the same four nodes below the parent as TreeNode describes.
    EXPECT_EQ(top->rowCount(), 4);
    {
        // A second parent with a child of its own lives only in this block. The check after it
        // shows that destroying one parent leaves the other's children alive.
        TDifference_HierarchicalPCBObject freed(&Sch, &Sch, &Pcb, &SchR1, &PcbR1);
        freed.AddChild(Make(eDifference_ExtraNet, nullptr, &PcbN1));
        EXPECT_TRUE(TAbstractObject::FindLiveObject(freed.Child(0)->SerialId()));
    }
    EXPECT_TRUE(TAbstractObject::FindLiveObject(child)) << "the parent still lives";
}

TEST_F(Differences, TheGridRowShowsObjectsDecisionAndAction) {
    auto difference = Make(eDifference_ExtraNet, nullptr, &PcbN1);
    difference->Decision = eDifferenceDecision_UpdateDocument2;
    // The two leading entries are empty, the second because document 1 has no such net. The
    // decision is given as its number, 2, and the last four entries repeat the parts of the action
    // text.
    EXPECT_EQ(difference->GridRow(),
              QStringList({"", "", "[N1]", "2", "Remove", "[N1]", "From", "Board.PcbDoc"}));
    TXPTreeList grid;
    // Eight columns, one for each entry of the grid row.
    for (int i = 0; i < 8; ++i)
        grid.CreateColumn(QStringLiteral("C%1").arg(i), QString());
    TdxTreeListNode* row = grid.AddNode(nullptr, {});
    // Filling links both ways: the difference remembers its row in GridNode, and the row carries
    // the difference's serial id. The form needs the first to find a row and the second to get
    // from a clicked row to its difference.
    difference->FillGridRow(&grid, row);
    EXPECT_EQ(difference->GridNode, row);
    EXPECT_EQ(TreeNodeDataId(&grid, row), difference->SerialId());
}

} // namespace comparator_differences_test
