// The change manager on recording editors: what it keeps, the validation run, and the
// execution in pass order inside every target document's begin and end calls.
#include <gtest/gtest.h>

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/eco/ChangeManager.h"
#include "atlasdesk/messages/MessagesManager.h"
#include "atlasdesk/model/ModelParameters.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/projects/Project.h"
#include "rtl/controls/widgets/XPTreeList.h"
#include "testing/DialogAnswers.h"
#include "testing/EcoEditors.h"
#include "testing/ModelTestEnvironment.h"

namespace eco_change_manager_test {

using namespace atlasdesk;

// Two schematic sheets and a board, each open in its recording editor ("SCH" or "PCB"),
// both logging into one list; nets N1 to N6 on the first sheet.
class ChangeManager : public ::testing::Test {
protected:
    // Members are built from top to bottom and destroyed in reverse, so their order matters: the
    // documents take the address of Project, and Manager, declared last, is destroyed before the
    // nets and documents whose pointers it was given. A new member that modifications point to
    // belongs above Manager.
    testing_support::TModelTestEnvironment Env;
    TProject Project{eIdProjectBoardLevel};
    TSourceDocument Sheet10{&Project, QStringLiteral("/design/Sheet10.SchDoc")};
    TSourceDocument Sheet2{&Project, QStringLiteral("/design/Sheet2.SchDoc")};
    TSourceDocument Board{&Project, QStringLiteral("/design/Board.PcbDoc")};
    ecotest::TEcoEditor Sch{QStringLiteral("SCH")};
    ecotest::TEcoEditor Pcb{QStringLiteral("PCB")};
    QStringList Log;
    // Each net has its own allocation, so the pointers handed to the manager stay valid while the
    // vector grows.
    std::vector<std::unique_ptr<TNet>> Nets;
    TChangeManager Manager{&Project, &Project};

    void SetUp() override {
        // The editors' AddMessage callbacks below go through this pointer when they are called, so
        // it has to be set before any editor reports a message.
        Env.Workspace->MessagesManager = InterfacePtr<IMessagesManager>(new TMessagesManager);
        for (ecotest::TEcoEditor* editor : {&Sch, &Pcb}) {
            editor->Record = [this](const QString& Line) { Log << Line; };
            // The pointer editor is captured by value because the loop variable no longer exists
            // when the callback runs, and each editor has to report under its own module name.
            editor->AddMessage = [this, editor](const QString& Text) {
                Env.Workspace->MessagesManager->AddMessage(QStringLiteral("[Info]"), Text, editor->ModuleName,
                                                           QString(), QString(), QString(), 0, false);
            };
        }
        // Both sheets share the one recording editor Sch, so an answer keyed by a call alone, such
        // as "DM_Begin", applies to both of them.
        for (TSourceDocument* sheet : {&Sheet10, &Sheet2})
            ecotest::OpenEcoDocument(*Env.Client, Sch, sheet->FullPath(), QStringLiteral("SCH"));
        ecotest::OpenEcoDocument(*Env.Client, Pcb, Board.FullPath(), QStringLiteral("PCB"));
        for (int i = 1; i <= 6; ++i) {
            Nets.push_back(std::make_unique<TNet>(&Sheet10));
            Nets.back()->CalculatedName = QStringLiteral("N%1").arg(i);
        }
    }
    // Number counts from 1, so Net(1) is Nets[0], named "N1". It is not checked: only 1 to 6 are
    // valid after SetUp.
    TNet* Net(int Number) { return Nets[size_t(Number - 1)].get(); }
    // The result is null when the project's level for added nets drops the modification, so a test
    // that changes the level must not use it unchecked.
    TModification* AddNet(TSourceDocument& Document, int Number) {
        return Manager.AddObjectModification(&Document, Net(Number));
    }
    // The log's change calls in one mode, without the module and document.
    QStringList Calls(const QString& Mode) const {
        // A line such as "SCH Sheet2.SchDoc DM_AddObject Perform N1" has the mode in field 3,
        // counted from 0. Cutting field 0 leaves "Sheet2.SchDoc DM_AddObject Perform N1", with the
        // document still in front. The begin and end lines have only three fields, so their field
        // 3 is empty and they drop out.
        QStringList calls;
        for (const QString& line : Log)
            if (line.section(u' ', 3, 3) == Mode) calls << line.section(u' ', 1);
        return calls;
    }
};

TEST_F(ChangeManager, AnEmptyManagerShowsNoDialogAndExecutesNothing) {
    {
        // The block limits the canned answers to the dialog call; the runs after it are expected
        // to ask nothing.
        testing_support::DialogAnswers answers(mrOk);
        EXPECT_FALSE(Manager.ShowChangesDialog());
        ASSERT_EQ(answers.Asked.size(), 1u);
        EXPECT_EQ(answers.Asked[0].Caption, "Information");
        EXPECT_EQ(answers.Asked[0].Msg,
                  "Differences detected but no ECO generated.\n\rPlease review the Project options.");
    }
    EXPECT_FALSE(Manager.Executed);
    // Running an empty list counts as success and still sets Executed, which the refused dialog
    // above did not do.
    EXPECT_TRUE(Manager.ExecuteAll());
    EXPECT_TRUE(Manager.Executed);
    EXPECT_TRUE(Manager.ValidateAll());
    // Without modifications there is no target document either, so not even a begin or end call is
    // logged.
    EXPECT_TRUE(Log.isEmpty()) << Log.join(u'\n').toStdString();
}

TEST_F(ChangeManager, KeepsOnlyTheKindsTheProjectGeneratesInEcoOrder) {
    Project.ModificationLevels[eModification_AddNet] = 0;
    EXPECT_EQ(AddNet(Sheet2, 1), nullptr) << "dropped at once";
    Project.ModificationLevels[eModification_AddNet] = 1;
    TNetItem pin(&Sheet2, eIdPin);
    pin.Id = QStringLiteral("1");
    // The three are added in the order N2, pin removal, N1, so the order read back below can only
    // come from sorting: the removal runs in pass 1, both nets in pass 19, and within that pass
    // the details text decides.
    AddNet(Sheet2, 2);
    Manager.RemoveMemberModification(&Sheet2, &pin, Net(1));
    AddNet(Sheet2, 1);
    // Three and not four, because the first N1 was refused while the level was 0.
    ASSERT_EQ(Manager.ModificationCount(), 3);
    EXPECT_EQ(Manager.Modification(0)->Kind(), eModification_RemoveNode);
    EXPECT_EQ(Manager.Modification(1)->Details(), "N1 to Sheet2.SchDoc");
    EXPECT_EQ(Manager.Modification(2)->Details(), "N2 to Sheet2.SchDoc");
    // The second argument limits the count to modifications with an error status; nothing has been
    // checked yet, so that count is 0.
    EXPECT_EQ(Manager.CountForKind(eModification_AddNet, false), 2);
    EXPECT_EQ(Manager.CountForKind(eModification_AddNet, true), 0);

    // Silent execution runs them and leaves the manager empty for the next order.
    EXPECT_TRUE(Manager.ExecuteChanges(true));
    // ExecuteChanges empties the list after the run, whereas ExecuteAll keeps it, as other tests
    // here rely on when they read statuses afterwards.
    EXPECT_EQ(Manager.ModificationCount(), 0);
    EXPECT_EQ(Calls("Perform"), QStringList({"Sheet2.SchDoc DM_RemoveMemberFromObject Perform -1|N1",
                                             "Sheet2.SchDoc DM_AddObject Perform N1",
                                             "Sheet2.SchDoc DM_AddObject Perform N2"}));
}

TEST_F(ChangeManager, DisabledModificationsAreNeitherValidatedNorExecuted) {
    TModification* off = AddNet(Sheet2, 1);
    AddNet(Sheet2, 2);
    off->Enabled = false;
    // This answer is a trap: if the disabled N1 were validated after all, it would turn the result
    // of ValidateAll to false.
    Sch.Answers[QStringLiteral("DM_AddObject Validate N1")] = QStringLiteral("false");
    EXPECT_TRUE(Manager.ValidateAll());
    EXPECT_FALSE(Log.join(u'\n').contains(QStringLiteral(" N1"))) << Log.join(u'\n').toStdString();
    // Validation logs calls too, so the log is emptied to let the checks below see the execution
    // alone.
    Log.clear();
    EXPECT_TRUE(Manager.ExecuteAll());
    EXPECT_EQ(off->Status, eModificationStatus_NotChecked);
    EXPECT_EQ(Manager.CountForKind(eModification_AddNet, true), 0);
    EXPECT_FALSE(Log.join(u'\n').contains(QStringLiteral(" N1"))) << Log.join(u'\n').toStdString();
    // Its document still gets the begin and end calls.
    EXPECT_EQ(Log.first(), "SCH Sheet2.SchDoc DM_Begin");
    EXPECT_EQ(Log.last(), "SCH Sheet2.SchDoc DM_End");
}

TEST_F(ChangeManager, AParametersValueChangesBeforeItsName) {
    TPart part(&Sheet2, QStringLiteral("R1"));
    TParameter* value = part.AddParameter(QStringLiteral("Value"), QStringLiteral("10k"));
    value->NewName = QStringLiteral("Resistance");
    value->NewValue = QStringLiteral("22k");
    // The name change is added first on purpose. The value change still runs first, because its
    // pass is 45 and that of the name change is 46. Both calls carry the parameter as "Value=10k",
    // its old name and value, so an editor that looks it up by name would miss it if the renaming
    // came first.
    Manager.ChangeObjectModification(&Sheet2, eModification_ChangeParameterName, value, &part);
    Manager.ChangeObjectModification(&Sheet2, eModification_ChangeParameterValue, value, &part);
    EXPECT_TRUE(Manager.ExecuteAll());
    EXPECT_EQ(Calls("Perform"),
              QStringList({QStringLiteral("Sheet2.SchDoc DM_ChangeObject Perform kind %1 Value=10k|R1")
                               .arg(eModification_ChangeParameterValue),
                           QStringLiteral("Sheet2.SchDoc DM_ChangeObject Perform kind %1 Value=10k|R1")
                               .arg(eModification_ChangeParameterName)}));
}

// Every target document is opened for the order in the documents' natural order and
// closed in the same order, also when an editor raises (in a change, or in its begin or
// end); the raising modification is reported and the next one still runs. Each enabled modification is
// checked, validated and performed in turn.
TEST_F(ChangeManager, ExecutionIsBracketedByEveryDocumentAndSurvivesARaisingEditor) {
    // Net numbers run against the document order here: the changes sort by details, N1 to N4,
    // while the begin and end calls go Board, Sheet2, Sheet10. The expected log can thus tell the
    // two orders apart.
    AddNet(Sheet10, 1);
    AddNet(Sheet2, 2);
    AddNet(Board, 3);
    AddNet(Board, 4);
    Pcb.Answers[QStringLiteral("DM_AddObject Perform N3")] = QStringLiteral("raise");
    // The key names no document, so the begin of both sheets raises, and so does the end below.
    // The board belongs to the other editor and begins and ends normally.
    Sch.Answers[QStringLiteral("DM_Begin")] = QStringLiteral("raise");
    Sch.Answers[QStringLiteral("DM_End")] = QStringLiteral("raise");
    testing_support::DialogAnswers answers(mrOk);
    EXPECT_TRUE(Manager.ExecuteAll()) << "a raising editor is reported, not counted as a failed perform";
    // A call is logged even when it raises. The sheets whose begin raised still get their changes
    // and their end call, and N4 follows N3 on the board although N3 raised in its perform.
    const QStringList expected = {
        "PCB Board.PcbDoc DM_Begin",
        "SCH Sheet2.SchDoc DM_Begin",
        "SCH Sheet10.SchDoc DM_Begin",
        "SCH Sheet10.SchDoc DM_AddObject Check N1",
        "SCH Sheet10.SchDoc DM_AddObject Validate N1",
        "SCH Sheet10.SchDoc DM_AddObject Perform N1",
        "SCH Sheet2.SchDoc DM_AddObject Check N2",
        "SCH Sheet2.SchDoc DM_AddObject Validate N2",
        "SCH Sheet2.SchDoc DM_AddObject Perform N2",
        "PCB Board.PcbDoc DM_AddObject Check N3",
        "PCB Board.PcbDoc DM_AddObject Validate N3",
        "PCB Board.PcbDoc DM_AddObject Perform N3",
        "PCB Board.PcbDoc DM_AddObject Check N4",
        "PCB Board.PcbDoc DM_AddObject Validate N4",
        "PCB Board.PcbDoc DM_AddObject Perform N4",
        "PCB Board.PcbDoc DM_End",
        "SCH Sheet2.SchDoc DM_End",
        "SCH Sheet10.SchDoc DM_End",
    };
    EXPECT_EQ(Log, expected);
    // The two sheets that failed to begin and to end, and the raising modification.
    ASSERT_EQ(answers.Asked.size(), 5u);
    // Five dialogs come from two failed begins, one raising perform and two failed ends, in that
    // order. Index 2 is therefore the modification and index 4 the second end.
    for (const TDialogRequest& asked : answers.Asked)
        EXPECT_EQ(asked.Caption, "Error");
    // The text after the heading is the modification's description, joined by "|": document,
    // document kind, caption of the kind, verb, object, direction, target document and details.
    EXPECT_EQ(answers.Asked[2].Msg, "ECO Action Failed\r\rBoard.PcbDoc|" + Board.GetDocumentKind() +
                                        "|Add Nets|Add|N3|To|Board.PcbDoc|N3 to Board.PcbDoc");
    // The end that failed, in the editor's own words.
    EXPECT_TRUE(answers.Asked[4].Msg.contains(QStringLiteral("SCH cannot DM_End Sheet")))
        << answers.Asked[4].Msg.toStdString();
    const std::vector<TModification*> all = Manager.Modifications();
    ASSERT_EQ(all.size(), 4u);
    // N3 passed its validation and then raised before the perform gave a result, so neither Done
    // nor Failed was set. In sorted order it is index 2.
    EXPECT_EQ(all[2]->Status, eModificationStatus_Valid) << "the status it had reached";
    for (size_t i : {0, 1, 3})
        EXPECT_EQ(all[i]->Status, eModificationStatus_Done);
    EXPECT_TRUE(Manager.Executed);
}

TEST_F(ChangeManager, StatusesFollowTheEditorsAnswersAndItsLastMessageIsKept) {
    // The four nets each stop at a different stage: N1 at the check, N2 at the validation, N3 at
    // the perform, and N4 goes all the way.
    TModification* unsupported = AddNet(Sheet2, 1);
    TModification* invalid = AddNet(Sheet2, 2);
    TModification* failing = AddNet(Sheet2, 3);
    TModification* done = AddNet(Sheet2, 4);
    Sch.Answers[QStringLiteral("DM_AddObject Check N1")] = QStringLiteral("false");
    Sch.Answers[QStringLiteral("DM_AddObject Validate N2")] = QStringLiteral("false");
    Sch.Answers[QStringLiteral("DM_AddObject Perform N3")] = QStringLiteral("false");
    Sch.Messages[QStringLiteral("DM_AddObject Validate N2")] = QStringLiteral("N2 exists already");
    Sch.Messages[QStringLiteral("DM_AddObject Perform N3")] = QStringLiteral("N3 is locked");

    EXPECT_FALSE(Manager.ValidateAll());
    EXPECT_EQ(unsupported->Status, eModificationStatus_NotChecked) << "skipped";
    EXPECT_EQ(invalid->Status, eModificationStatus_Invalid);
    EXPECT_EQ(invalid->Message, "N2 exists already");
    // Validation never reaches the perform step, so the refusal prepared for N3 does not show yet.
    EXPECT_EQ(failing->Status, eModificationStatus_Valid);
    EXPECT_TRUE(Calls("Perform").isEmpty()) << "validation changes nothing";

    Log.clear();
    EXPECT_FALSE(Manager.ExecuteAll()) << "a failed perform";
    EXPECT_EQ(unsupported->Status, eModificationStatus_NotChecked);
    EXPECT_EQ(invalid->Status, eModificationStatus_Invalid) << "not performed";
    EXPECT_EQ(failing->Status, eModificationStatus_Failed);
    EXPECT_EQ(failing->Message, "N3 is locked");
    EXPECT_EQ(done->Status, eModificationStatus_Done);
    // N4 runs right after N3, so an empty message shows that a modification does not inherit the
    // text left by the one before it.
    EXPECT_TRUE(done->Message.isEmpty());
    EXPECT_EQ(Calls("Perform"), QStringList({"Sheet2.SchDoc DM_AddObject Perform N3",
                                             "Sheet2.SchDoc DM_AddObject Perform N4"}));
    // The two errors are N2, Invalid, and N3, Failed. N1 was skipped as NotChecked, which is no
    // error.
    EXPECT_EQ(Manager.CountForKind(eModification_AddNet, true), 2);

    // Invalid during execution alone leaves the result true.
    TChangeManager second;
    // The answer set above for validating N2 still holds, so this lone modification ends up
    // Invalid. Compare the run before, where the failed perform of N3 made ExecuteAll return
    // false.
    second.AddObjectModification(&Sheet2, Net(2));
    EXPECT_TRUE(second.ExecuteAll());
    EXPECT_EQ(second.Modification(0)->Status, eModificationStatus_Invalid);
}

TEST_F(ChangeManager, AnEditorRaisingDuringValidationFailsThatModificationOnly) {
    TModification* raising = AddNet(Sheet2, 1);
    TModification* next = AddNet(Sheet2, 2);
    Sch.Answers[QStringLiteral("DM_AddObject Validate N1")] = QStringLiteral("raise");
    testing_support::DialogAnswers answers(mrOk);
    EXPECT_FALSE(Manager.ValidateAll());
    // An exception during validation counts as a failed validation and makes the run return false.
    // An exception during perform is treated differently: the status stays Valid and ExecuteAll
    // still returns true.
    EXPECT_EQ(raising->Status, eModificationStatus_Invalid);
    EXPECT_EQ(next->Status, eModificationStatus_Valid) << "the run went on";
    ASSERT_EQ(answers.Asked.size(), 1u);
    EXPECT_TRUE(answers.Asked[0].Msg.startsWith("ECO Action Failed\r\rSheet2.SchDoc|"));
}

TEST_F(ChangeManager, ADocumentWithoutAnEditorIsSkippedSilently) {
    // This document is not opened in any editor, unlike those of the fixture, so there is nobody
    // to send a call to. It counts neither as an error nor as a failure of the run, and no begin
    // or end is logged for it.
    TSourceDocument closed(&Project, QStringLiteral("/design/Closed.SchDoc"));
    TModification* m = AddNet(closed, 1);
    testing_support::DialogAnswers answers(mrOk);
    EXPECT_TRUE(Manager.ValidateAll());
    EXPECT_TRUE(Manager.ExecuteAll());
    EXPECT_EQ(m->Status, eModificationStatus_NotChecked);
    EXPECT_TRUE(answers.Asked.empty());
    EXPECT_TRUE(Log.isEmpty());
}

// The debugging tree groups the modifications by kind in ECO order; a grid row shows one.
TEST_F(ChangeManager, TheTreeGroupsByKindAndARowShowsTheModification) {
    TNetItem pin(&Sheet2, eIdPin);
    pin.Id = QStringLiteral("7");
    AddNet(Sheet2, 2);
    Manager.RemoveMemberModification(&Sheet2, &pin, Net(1));
    AddNet(Sheet2, 1)->Message = QStringLiteral("checked");
    TXPTreeList tree;
    // Nine columns, 0 to 8, are needed because FillGridRow writes the message into column 8.
    for (int i = 0; i < 9; ++i)
        tree.CreateColumn(QStringLiteral("C%1").arg(i), QString());
    TdxTreeListNode* top = Manager.AddToTree(&tree, nullptr);
    ASSERT_TRUE(top);
    EXPECT_EQ(tree.Values(top, 0), "Modifications (3)");
    // Only kinds that have modifications get a group, here two: the pin removal and the added
    // nets.
    ASSERT_EQ(tree.ChildCount(top), 2);
    EXPECT_EQ(tree.Values(tree.Child(top, 0), 0), "Remove Pins From Nets (1)");
    TdxTreeListNode* nets = tree.Child(top, 1);
    EXPECT_EQ(tree.Values(nets, 0), "Add Nets (2)");
    EXPECT_FALSE(tree.Expanded(nets));
    EXPECT_EQ(tree.Values(tree.Child(nets, 0), 0), "N1 to Sheet2.SchDoc");

    // Index 0 is the pin removal of pass 1, so index 1 is "N1 to Sheet2.SchDoc", the one with the
    // message.
    TModification* first = Manager.Modification(1);
    first->Enabled = false;
    TdxTreeListNode* row = tree.AddNode(nullptr, {QString()});
    first->FillGridRow(&tree, row);
    // Row and modification are linked both ways: the modification keeps the node, and the node's
    // data holds the modification's serial id.
    EXPECT_EQ(first->GridNode, row);
    EXPECT_EQ(tree.NodeData(row), first->SerialId());
    const QStringList cells = {tree.Values(row, 1), tree.Values(row, 2), tree.Values(row, 3),
                               tree.Values(row, 4), tree.Values(row, 5), tree.Values(row, 8)};
    EXPECT_EQ(cells, QStringList({"False", "Add", "N1", "To", "Sheet2.SchDoc", "checked"}));
}

} // namespace eco_change_manager_test
