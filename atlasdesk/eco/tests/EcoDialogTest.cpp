// The Engineering Change Order dialog offscreen over a change manager whose sheet's editor
// records the calls: groups in ECO order with their counts, "Only Show Errors", the Enable
// cells and "Enable All" on the rows shown, the silver rows and status images after an
// execution that cannot be repeated, and the report data handed to the report server.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QPushButton>

#include "atlasdesk/documents/DocumentPCB.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/eco/ChangeManager.h"
#include "atlasdesk/eco/Form_ECO.h"
#include "atlasdesk/messages/MessagesManager.h"
#include "atlasdesk/model/ModelParameters.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/projects/Project.h"
#include "testing/DialogAnswers.h"
#include "testing/EcoEditors.h"
#include "testing/ModelTestEnvironment.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"

namespace eco_dialog_test {

using namespace atlasdesk;

// R1 and R2 on one sheet of /design/Board.PrjPcb: two value changes (R1's "Value", R2's
// "Rating"), R1's "Old" removed and R2's "Tolerance" added.
class EcoDialog : public ::testing::Test {
public:
    testing_support::TModelTestEnvironment Env;
    TProject Project{eIdProjectBoardLevel};
    TSourceDocument Sheet{&Project, QStringLiteral("/design/Main.SchDoc")};
    ecotest::TEcoEditor Sch{QStringLiteral("SCH")};
    TPart R1{&Sheet, QStringLiteral("R1")}, R2{&Sheet, QStringLiteral("R2")};
    // This parameter belongs to the sheet and not to R2, since it stands for the one still to be
    // added to the part.
    TParameter Added{&Sheet};
    // Manager and form are built in SetUp and not as plain members, because the project's path and
    // the opened sheet must be in place first.
    std::unique_ptr<TChangeManager> Manager;
    std::unique_ptr<TChangeManagementForm> Form;

    void SetUp() override {
        Env.Workspace->MessagesManager = InterfacePtr<IMessagesManager>(new TMessagesManager);
        Sch.AddMessage = [this](const QString& Text) {
            Env.Workspace->MessagesManager->AddMessage(QStringLiteral("[Info]"), Text, Sch.ModuleName,
                                                       QString(), QString(), QString(), 0, false);
        };
        // The key is the file extension in upper case, and the value is the name of the editor for
        // it.
        Env.Client->DocumentKinds[QStringLiteral("SCHDOC")] = QStringLiteral("SCH");
        Project.FullPath = QStringLiteral("/design/Board.PrjPcb");
        ecotest::OpenEcoDocument(*Env.Client, Sch, Sheet.FullPath(), QStringLiteral("SCH"));
        // Both sides of the comparison are the same project, which is why the report tests expect
        // its name twice.
        Manager = std::make_unique<TChangeManager>(&Project, &Project);
        for (auto [part, name] : {std::pair{&R1, "Value"}, std::pair{&R2, "Rating"}}) {
            TParameter* value = part->AddParameter(QLatin1String(name), QStringLiteral("1k"));
            // The new name equals the old one, so only the value differs, from "1k" to "2k".
            value->NewName = value->Name;
            value->NewValue = QStringLiteral("2k");
            Manager->ChangeObjectModification(&Sheet, eModification_ChangeParameterValue, value, part);
        }
        Manager->RemoveMemberModification(&Sheet, R1.AddParameter(QStringLiteral("Old"), QString()), &R1);
        Added.Name = QStringLiteral("Tolerance");
        Added.Value = QStringLiteral("5%");
        Manager->AddMemberModification(&Sheet, &Added, &R2, &R2);
        Form = std::make_unique<TChangeManagementForm>(*Manager);
        Form->FillGrid(false);
    }
    // The form was built on a reference to the manager, so it has to go first.
    void TearDown() override {
        Form.reset();
        Manager.reset();
    }

    // The captions of the top rows, in the order shown. Each one ends in the number of
    // modifications below it.
    QStringList Groups() const {
        QStringList groups;
        TXPTreeList* grid = Form->Grid();
        for (int i = 0; i < grid->TopCount(); ++i)
            groups << grid->Values(grid->TopNodes(i), eEcoColumn_Action);
        return groups;
    }
    // Counts the modification rows only; the group rows are not included.
    int ShownRows() const {
        int rows = 0;
        for (int i = 0; i < Form->Grid()->TopCount(); ++i)
            rows += Form->Grid()->ChildCount(Form->Grid()->TopNodes(i));
        return rows;
    }
    // The cast passes over the removed and the added parameter, so what remains is the value
    // change. Each part has exactly one, hence the first match is enough. The result is null when
    // there is none, and the tests assert on it before use.
    TModification* ValueChangeOf(TPart& Part) {
        for (TModification* m : Manager->Modifications())
            if (auto* change = dynamic_cast<TModification_ChangeObject*>(m);
                change && change->Reference == &Part)
                return m;
        return nullptr;
    }
    // RatingKey("Validate") gives "DM_ChangeObject Validate Rating=1k". Only R2 has a "Rating", so
    // an answer under this key leaves R1's value change alone.
    static QString RatingKey(const char* Mode) {
        return QStringLiteral("DM_ChangeObject %1 Rating=1k").arg(QLatin1String(Mode));
    }
    // In Qt, setChecked does not emit the clicked signal, so the handler is called explicitly
    // after it.
    void ClickOnlyShowErrors(bool Checked) {
        Form->OnlyShowErrors()->setChecked(Checked);
        Form->OnlyShowErrorsClick();
    }
    QPushButton* ExecuteButton() const { return Form->Button(QStringLiteral("Execute Changes")); }
};

TEST_F(EcoDialog, GroupsFollowTheEcoOrderAndOnlyShowErrorsCountsTheFailedOnes) {
    // The groups follow passes 44, 45 and 50, although the value changes were added to the manager
    // first.
    EXPECT_EQ(Groups(),
              (QStringList{"Remove Parameter (1)", "Change Parameter Value (2)", "Add Parameter (1)"}));
    EXPECT_EQ(ShownRows(), 4);
    Sch.Answers[RatingKey("Validate")] = QStringLiteral("false");
    Form->ValidateChangesClick();
    TModification* failed = ValueChangeOf(R2);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->Status, eModificationStatus_Invalid);
    EXPECT_EQ(Form->Grid()->Values(failed->GridNode, eEcoColumn_Action), QStringLiteral("Modify"));

    ClickOnlyShowErrors(true);
    // The group's number counts the rows shown and not all of its kind: 1 here, 2 in the full
    // list.
    EXPECT_EQ(Groups(), QStringList{"Change Parameter Value (1)"});
    EXPECT_EQ(ShownRows(), 1);
    EXPECT_FALSE(ExecuteButton()->isEnabled()) << "only the errors are shown";
    ClickOnlyShowErrors(false);
    EXPECT_EQ(ShownRows(), 4);
    // A validation alone does not use up the changes, so showing the full list again brings the
    // button back.
    EXPECT_TRUE(ExecuteButton()->isEnabled());
}

TEST_F(EcoDialog, EnableAllAndTheEnableCellChangeOnlyTheRowsShown) {
    // Only the added "Tolerance" fails, which leaves one row in the error list for the next steps.
    Sch.Answers[QStringLiteral("DM_AddMemberToObject Validate")] = QStringLiteral("false");
    Form->ValidateChangesClick();
    ClickOnlyShowErrors(true);
    ASSERT_EQ(ShownRows(), 1);
    Form->SetAllEnabled(false);
    int disabled = 0;
    for (TModification* m : Manager->Modifications())
        disabled += !m->Enabled;
    EXPECT_EQ(disabled, 1) << "the hidden rows keep their state";

    // The full list is shown before any node is fetched, so group and row below come from the
    // refilled grid. Group 0 is "Remove Parameter (1)", whose row was hidden during SetAllEnabled
    // and is therefore still enabled.
    ClickOnlyShowErrors(false);
    TXPTreeList* grid = Form->Grid();
    TdxTreeListNode* group = grid->TopNodes(0);
    TdxTreeListNode* row = grid->Child(group, 0);
    TModification* m = Form->ModificationOfRow(row);
    ASSERT_TRUE(m);
    // A click on a group row must change nothing; it has no modification to toggle.
    Form->ToggleEnabledAt(group, eEcoColumn_Enable);
    EXPECT_EQ(Form->CurrentModification(), nullptr) << "a group row is no modification";
    Form->ToggleEnabledAt(row, eEcoColumn_Enable);
    EXPECT_FALSE(m->Enabled);
    EXPECT_EQ(grid->Values(row, eEcoColumn_Enable), QStringLiteral("False"));
    EXPECT_EQ(Form->CellBackground(row, eEcoColumn_Action, false), QColor(192, 192, 192));
    // The Enable cell keeps its normal background in a disabled row, while the Action cell turns
    // silver.
    EXPECT_EQ(Form->CellBackground(row, eEcoColumn_Enable, false), Form->NormalBackground());
    // The modification is disabled at this point, so a toggle by mistake would show as true.
    Form->ToggleEnabledAt(row, eEcoColumn_Message);
    EXPECT_FALSE(m->Enabled) << "only the Enable cell toggles";
}

TEST_F(EcoDialog, AfterExecutionRowsAreSilverWithTheirStatusImagesAndExecutionStaysOff) {
    Sch.Answers[RatingKey("Perform")] = QStringLiteral("false");
    Sch.Messages[RatingKey("Perform")] = QStringLiteral("Parameter is locked");
    // No validation comes first: executing runs check, validate and perform for each modification
    // by itself.
    Form->ExecuteChangesClick();
    TModification* done = ValueChangeOf(R1);
    TModification* failed = ValueChangeOf(R2);
    ASSERT_TRUE(done && failed);
    EXPECT_EQ(done->Status, eModificationStatus_Done);
    EXPECT_EQ(failed->Status, eModificationStatus_Failed);
    EXPECT_EQ(EcoCheckImage(done->Status), 3);
    EXPECT_EQ(EcoDoneImage(done->Status), 3);
    // A modification can only fail in its perform after its validation passed, so the check column
    // shows image 3, passed, and only the done column shows image 4, failed.
    EXPECT_EQ(EcoCheckImage(failed->Status), 3);
    EXPECT_EQ(EcoDoneImage(failed->Status), 4);
    EXPECT_EQ(failed->Message, QStringLiteral("Parameter is locked"));
    EXPECT_EQ(Form->Grid()->Values(failed->GridNode, eEcoColumn_Message), failed->Message);
    // The images' meaning, as a screen reader tells it.
    const auto status = [this](TModification* M, int Column) {
        return Form->Grid()->IndexOf(M->GridNode, Column).data(Qt::AccessibleTextRole).toString();
    };
    EXPECT_EQ(status(done, eEcoColumn_Check) + u'/' + status(done, eEcoColumn_Done),
              QStringLiteral("Passed/Passed"));
    EXPECT_EQ(status(failed, eEcoColumn_Check) + u'/' + status(failed, eEcoColumn_Done),
              QStringLiteral("Passed/Failed"));
    for (int column : {eEcoColumn_Action, eEcoColumn_AffectedObject, eEcoColumn_Message})
        EXPECT_EQ(Form->CellBackground(done->GridNode, column, false), QColor(192, 192, 192)) << column;
    EXPECT_EQ(Form->CellBackground(done->GridNode, eEcoColumn_Enable, false), Form->NormalBackground());
    // Silver marks rows that are finished or disabled. A failed row keeps another colour and
    // stands out among them.
    EXPECT_NE(Form->CellBackground(failed->GridNode, eEcoColumn_Action, false), QColor(192, 192, 192));

    // Execution is over for these changes, whatever "Only Show Errors" shows.
    EXPECT_FALSE(ExecuteButton()->isEnabled());
    // Switching the error list on and off enables the button again before an execution, as an
    // earlier test shows. After one, the same steps must not.
    ClickOnlyShowErrors(true);
    ClickOnlyShowErrors(false);
    EXPECT_FALSE(ExecuteButton()->isEnabled());
    EXPECT_FALSE(Form->Action(QStringLiteral("&Execute Changes"))->isEnabled());
    const int performed = Sch.Lines.filter(QStringLiteral(" Perform ")).size();
    // The handler is called directly, past the disabled button, so it has to refuse a second run
    // by itself. The count of perform calls shows that it does.
    Form->ExecuteChangesClick();
    EXPECT_EQ(Sch.Lines.filter(QStringLiteral(" Perform ")).size(), performed) << "nothing is made twice";

    Form->resize(1000, 260);
    Form->show();
    // Without a selection no highlighted row covers the cell colours in the picture.
    Form->Grid()->clearSelection();
    const QImage shot = SaveScreenshot(*Form, QStringLiteral("eco-dialog"));
    EXPECT_FALSE(shot.isNull());

    // Clearing the changes is what lifts the block on execution.
    Form->ChangesCleared();
    EXPECT_TRUE(ExecuteButton()->isEnabled()) << "cleared changes may be executed anew";
}

TEST_F(EcoDialog, TheReportDataListsTheEnabledModificationsAndLiesBesideTheProject) {
    const QStringList lines = Form->ReportDataLines(false);
    // One line of field names and one for each of the four modifications.
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0],
              QStringLiteral("Field=Project~String|Field=Document~String|Field=DocumentKind~String|"
                             "Field=ModificationType~String|Field=Verb~String|Field=AffectedObject~String|"
                             "Field=Direction~String|Field=AffectedDocument~String|Field=Details~String|"
                             "Field=Status~String|Field=CountForKind~String"));
    const TModification* first = Manager->Modification(0);
    // A line has 11 values: the project names, eight from DescriptionLine, the status and the
    // count for the kind. The status is empty before any check, which gives the "||" in front of
    // the count.
    EXPECT_EQ(lines[1], QStringLiteral("Board.PrjPcb And Board.PrjPcb|") +
                            const_cast<TModification*>(first)->DescriptionLine() + QStringLiteral("||1"));
    // The second line is a value change, and there are two of that kind.
    EXPECT_TRUE(lines[2].endsWith(QLatin1String("||2")));
    EXPECT_EQ(Form->ReportDataLines(true), QStringList{lines[0]}) << "no errors yet";

    // The report file lies beside the first project's file, whatever folder is current.
    EXPECT_EQ(Form->ReportProjectPath(), QStringLiteral("/design/Board.PrjPcb And Board.ECO"));
    const QString dataFile = Form->CreateReport(false);
    ASSERT_EQ(Env.Client->Processes.size(), 1);
    const QString sent = Env.Client->Processes[0];
    EXPECT_TRUE(sent.startsWith(QLatin1String("Inkhollow:RunReport "))) << sent.toStdString();
    // "Name=Value" entries joined by "|"; none of these values holds a "|".
    const auto parameter = [&](const char* Name) {
        // Taking everything after the first space matters, because the project path itself
        // contains spaces, as in "Board.PrjPcb And Board.ECO".
        for (const QString& entry : sent.section(u' ', 1).split(u'|'))
            if (entry.section(u'=', 0, 0) == QLatin1String(Name)) return entry.section(u'=', 1);
        return QString();
    };
    EXPECT_EQ(parameter("ProjectFilePath"), Form->ReportProjectPath());
    EXPECT_EQ(parameter("DataFilePath"), dataFile);
    EXPECT_TRUE(parameter("TemplateFilePath").endsWith(QLatin1String("/Templates/ECOReport.rtm")));
    QFile data(dataFile);
    ASSERT_TRUE(data.open(QIODevice::ReadOnly));
    // The file is UTF-8, and every line ends in CR LF, the last one included.
    EXPECT_EQ(QString::fromUtf8(data.readAll()), lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    data.close();
    // CreateReport leaves the data file on disk for the report server, so the test removes it.
    QFile::remove(dataFile);
}

// An order that removes more than a few footprints from a board asks first, with the count;
// No leaves everything as it was, Yes executes it. A few removals are not asked about.
TEST(EcoDialogRemovals, RemovingMoreThanAFewFootprintsAsksWithTheCountFirst) {
    // Asked tells whether the question is expected, and Executed whether the order ran. Answer is
    // what the dialog would return and has no effect when nothing is asked.
    struct TCase {
        int Removals;
        int32_t Answer;
        bool Asked, Executed;
    };
    // 5 and 6 sit on either side of the limit. With 5 the prepared No is never used and the order
    // runs; with 6 the question comes and No stops it; with 131 Yes lets it run.
    for (const TCase& c :
         {TCase{5, mrNo, false, true}, TCase{6, mrNo, true, false}, TCase{131, mrYes, true, true}}) {
        SCOPED_TRACE(c.Removals);
        testing_support::TModelTestEnvironment env;
        env.Workspace->MessagesManager = InterfacePtr<IMessagesManager>(new TMessagesManager);
        TProject project{eIdProjectBoardLevel};
        project.FullPath = QStringLiteral("/design/Board.PrjPcb");
        TDocumentPCB board{&project, QStringLiteral("/design/Board.kicad_pcb")};
        // The components are declared before the manager, so they outlive the modifications that
        // point to them.
        std::vector<std::unique_ptr<TFullComponent>> parts;
        TChangeManager manager(&project, &project);
        for (int i = 0; i < c.Removals; ++i) {
            parts.push_back(std::make_unique<TFullComponent>(&board));
            manager.RemoveObjectModification(&board, parts.back().get());
        }
        ASSERT_EQ(manager.ModificationCount(), c.Removals);
        TChangeManagementForm form(manager);
        form.FillGrid(false);
        testing_support::DialogAnswers answers(c.Answer);
        form.ExecuteChangesClick();
        ASSERT_EQ(answers.Asked.size(), size_t(c.Asked));
        if (c.Asked)
            EXPECT_EQ(answers.Asked[0].Msg.toStdString(),
                      QStringLiteral("The change order removes %1 footprints from Board.kicad_pcb.\n\n"
                                     "Execute it all the same?")
                          .arg(c.Removals)
                          .toStdString());
        // The board is not opened in an editor, so no call goes out, yet a run that was allowed
        // still sets Executed. That makes the flag enough to tell the cases apart.
        EXPECT_EQ(manager.Executed, c.Executed);
    }
}

TEST(EcoDialogReport, AManagerWithoutModificationsWritesOnlyTheFieldLine) {
    testing_support::TModelTestEnvironment env;
    // This manager has no projects, so the report's path falls back to the name "Unknown Project".
    TChangeManager manager;
    TChangeManagementForm form(manager);
    form.FillGrid(false);
    EXPECT_EQ(form.Grid()->TopCount(), 0);
    const QStringList lines = form.ReportDataLines(false);
    // The field line is written even without modifications, so the data still describes its
    // columns.
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith(QLatin1String("Field=Project~String|")));
    EXPECT_TRUE(form.ReportProjectPath().endsWith(QLatin1String("/Unknown Project.ECO")));
}

} // namespace eco_dialog_test
