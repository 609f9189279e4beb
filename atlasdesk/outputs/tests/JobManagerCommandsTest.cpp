// The commands that change an output job: the clipboard's copies pasted with fresh names and
// as a new medium, media added and deleted, outputs duplicated and added from a category with
// their data source, and the states the menus show.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTreeWidget>

#include "atlasdesk/model/DocumentKinds.h"
#include "atlasdesk/outputs/JobManagerClipboard.h"
#include "atlasdesk/outputs/JobManagerSettingsForms.h"
#include "atlasdesk/outputs/tests/OutputJobTestSupport.h"
#include "atlasdesk/printing/EnhancedPrinterSet.h"
#include "rtl/binding/Rt_Dialogs.h"

namespace job_commands_test {

using namespace atlasdesk;

// Each test runs with a hook in place of the message boxes: the question is recorded as
// "caption:message" and Answer is returned at once, so nothing waits for a user. Answer may be
// changed in the middle of a test and holds for the questions that follow.
class OutputJobCommands : public outputs_testing::OutputJobTest {
protected:
    void SetUp() override {
        OutputJobTest::SetUp();
        FPrevious = SetDialogHook([this](TDialogRequest& Request) {
            Asked.push_back(Request.Caption + u':' + Request.Msg);
            return Answer;
        });
        // The clipboard is shared by the whole process, so what an earlier test copied would
        // otherwise still be in it.
        JobManagerClipboard().Clear();
        // A file with just its header gives a job without outputs, so the name lists below contain
        // only what the test adds.
        Job = Open(File(QStringLiteral("board/Edit.OutJob"), "[OutputJobFile]\nVersion=1.0\n"));
    }
    void TearDown() override {
        // The hook captures this fixture and must be gone before the fixture is destroyed.
        SetDialogHook(FPrevious);
        OutputJobTest::TearDown();
    }
    // CreateOutputer hands back an interface, while the tests need the configuration object. It is
    // therefore looked up by name, which has to be unique in the job.
    TOutputConfiguration* Add(const char* Category, const char* Output, const char* Name) {
        Job->CreateOutputer(QLatin1String(Category), QLatin1String(Output), QLatin1String(Name));
        return Job->FindOutput(QLatin1String(Name));
    }
    bool State(void (TJobManagerDocument::*Op)(const QString&, LongBool&, QString&, QString&, LongBool&,
                                               LongBool&),
               const QString& Parameters, QString* Caption = nullptr, bool* Visible = nullptr) {
        // Enabled and visible start as -1, which counts as true. A command that wrote nothing
        // would look enabled, so a test that expects false proves that the state was really set.
        LongBool enabled = -1, visible = -1, checked = 0;
        QString image, caption;
        (Job->*Op)(Parameters, enabled, image, caption, visible, checked);
        if (Caption) *Caption = caption;
        if (Visible) *Visible = visible != 0;
        return enabled != 0;
    }

    TJobManagerDocument* Job = nullptr;
    int32_t Answer = mrYes;
    QStringList Asked;

private:
    TDialogHook FPrevious;
};

TEST_F(OutputJobCommands, CopiesPasteWithFreshNamesAndAsANewMedium) {
    TOutputConfiguration* top = Add("Fabrication", "Gerber", "Top");
    TOutputConfiguration* bottom = Add("Fabrication", "Gerber", "Bottom");
    Job->Selection().SelectOutputs({top, bottom});
    Job->ClipboardAction(QStringLiteral("Action=Copy|ObjectKind=OutputSingle"));
    ASSERT_EQ(JobManagerClipboard().Outputs().size(), 2u);
    const QString paste = QStringLiteral("Action=Paste|ObjectKind=OutputSingle");
    Job->ClipboardAction(paste);
    // The clipboard still holds "Top", and after the first paste both "Top" and "Copy of Top" are
    // taken. The prefix is put in front once more, giving "Copy of Copy of Top".
    Job->ClipboardAction(paste);
    EXPECT_EQ(Names(*Job).join(u',').toStdString(),
              "Top,Bottom,Copy of Top,Copy of Bottom,Copy of Copy of Top,Copy of Copy of Bottom");
    // The copies belong to no job; pasted into the media grid as generated files they make a
    // medium that enables the job's outputs equal to them.
    EXPECT_EQ(JobManagerClipboard().Outputs().front()->Group, nullptr);
    EXPECT_FALSE(State(&TJobManagerDocument::ClipboardActionState,
                       QStringLiteral("Action=Paste|ObjectKind=OutputMedium|PasteMode=Printer")))
        << "Gerber files cannot be printed";
    const QString media = QStringLiteral("Action=Paste|ObjectKind=OutputMedium|PasteMode=GeneratedFiles");
    ASSERT_TRUE(State(&TJobManagerDocument::ClipboardActionState, media));
    // Clears the mark left by the earlier pastes, so the check further down shows that pasting a
    // medium marks the job by itself.
    AsDocument(Job)->SetModified(0);
    Job->ClipboardAction(media);
    TOutputMedium* made = Job->Group().FindMedium(QStringLiteral("Generate Top, Bottom"));
    ASSERT_TRUE(made) << MediumNames(*Job).join(u',').toStdString();
    // Positions count from 1 in the order of the outputs, and 0 means not enabled. "Copy of Top"
    // stays at 0: its name differs, so it does not equal the copy in the clipboard.
    EXPECT_EQ(top->GetMediumPosition(made->Name), 1);
    EXPECT_EQ(bottom->GetMediumPosition(made->Name), 2);
    EXPECT_EQ(Job->FindOutput(QStringLiteral("Copy of Top"))->GetMediumPosition(made->Name), 0);
    EXPECT_TRUE(AsDocument(Job)->GetModified());
    // Without an "Action" the clipboard copies.
    Job->Selection().SelectOutputs({bottom});
    Job->ClipboardAction(QStringLiteral("ObjectKind=OutputSingle"));
    ASSERT_EQ(JobManagerClipboard().Outputs().size(), 1u);
    EXPECT_EQ(JobManagerClipboard().Outputs().front()->Name, "Bottom");
}

TEST_F(OutputJobCommands, MediaAreAddedByIndexAndTheOnlyMediumIsKept) {
    const int32_t printers = GetEnhancedPrinterSet().Count();
    // The numbering of media starts with the printers of the machine, so the index is computed.
    // With 3 printers, 4 is the PDF medium and the 12 used further down lies past the end.
    const QString pdf = QStringLiteral("ObjectKind=OutputMedium|Index=%1").arg(printers + 1);
    // Every medium but the last deleted, each after its question.
    while (Job->Group().MediumCount() > 1) {
        Job->Selection().SelectMedium(Job->Group().Medium(0));
        Job->DeleteObject(QStringLiteral("ObjectKind=OutputMedium"));
    }
    EXPECT_TRUE(
        Asked.last().startsWith(QLatin1String("Confirm Delete Output Medium:Do you wish to delete the "
                                              "Output Medium Publish To Web ?")))
        << Asked.join(u'\n').toStdString();
    // Remembered to show that the last medium is refused before any question, and not kept because
    // of an answer.
    const qsizetype questions = Asked.size();
    EXPECT_FALSE(State(&TJobManagerDocument::DeleteObjectState, QStringLiteral("ObjectKind=OutputMedium")));
    Job->DeleteObject(QStringLiteral("ObjectKind=OutputMedium"));
    EXPECT_EQ(MediumNames(*Job), QStringList{"Generate Files"});
    EXPECT_EQ(Asked.size(), questions) << "nothing asked";
    // Index P + 1 twice.
    QString caption;
    EXPECT_TRUE(State(&TJobManagerDocument::InsertObjectState, pdf, &caption));
    EXPECT_EQ(caption, "Publish To PDF");
    Job->InsertObject(pdf);
    Job->InsertObject(pdf);
    EXPECT_EQ(MediumNames(*Job).join(u',').toStdString(),
              "Generate Files,Publish To PDF,Copy of Publish To PDF");
    // The new medium becomes the selected one, so the deletion at the end of this test asks about
    // it.
    EXPECT_EQ(Job->Selection().SelectedMedium()->Name, "Copy of Publish To PDF");
    bool visible = true;
    State(&TJobManagerDocument::InsertObjectState,
          QStringLiteral("ObjectKind=OutputMedium|Index=%1").arg(printers + 9), nullptr, &visible);
    EXPECT_FALSE(visible);
    // A "No" keeps the medium.
    Answer = mrNo;
    Job->DeleteObject(QStringLiteral("ObjectKind=OutputMedium"));
    EXPECT_EQ(Job->Group().MediumCount(), 3);
}

// A duplicate takes its name by the same rule as a pasted copy and gets the focus. An output added
// from a category takes the predefined output's default name and the data source chosen by number.
TEST_F(OutputJobCommands, DuplicatesAndCategoryOutputsTakeTheirNamesAndDataSources) {
    TOutputConfiguration* gerber = Add("Fabrication", "Gerber", "Gerber Files");
    Job->Selection().SelectOutputs({gerber});
    Job->InsertObject(QStringLiteral("ObjectKind=OutputDuplicate"));
    EXPECT_EQ(Names(*Job).join(u','), "Gerber Files,Copy of Gerber Files");
    EXPECT_EQ(Job->Selection().FocusedOutput()->Name, "Copy of Gerber Files");

    // DataSource L + 3: the first physical document, as the menu's caption named it.
    TSourceDocument physical(Project.get(), Folder + QStringLiteral("/board/Top.SchDoc"));
    physical.IsPhysical = true;
    Project->PhysicalDocuments.push_back(&physical);
    // Clears the project's list on every way out, also when an ASSERT leaves the test early. It is
    // declared after the document and so destroyed before it, which means the project never lists
    // a document that is gone.
    struct TTakeBack {
        TProject& P;
        ~TTakeBack() { P.PhysicalDocuments.clear(); }
    } takeBack{*Project};
    const int32_t l = int32_t(Project->LogicalDocuments().size());
    // With 2 logical documents the number is 5. The 2 used further down stands for the physical
    // documents as a whole, not for one file.
    const QString parameters =
        QStringLiteral("ObjectKind=Documentation|Kind=Schematic Print|DataSource=%1").arg(l + 3);
    QString caption;
    bool visible = false;
    EXPECT_TRUE(State(&TJobManagerDocument::InsertObjectState, parameters, &caption, &visible));
    EXPECT_TRUE(visible);
    EXPECT_EQ(caption, "Top.SchDoc");
    Job->InsertObject(parameters);
    TOutputConfiguration* added = Job->FindOutput(QStringLiteral("Schematic Prints"));
    ASSERT_TRUE(added) << Names(*Job).join(u',').toStdString();
    EXPECT_EQ(added->DocumentPath, "Top.SchDoc");
    // The same output again: its default name is now taken, so this one is called "Copy of
    // Schematic Prints".
    Job->InsertObject(QStringLiteral("ObjectKind=Documentation|Kind=Schematic Print|DataSource=2"));
    ASSERT_TRUE(Job->FindOutput(QStringLiteral("Copy of Schematic Prints")));
    EXPECT_EQ(Job->FindOutput(QStringLiteral("Copy of Schematic Prints"))->DocumentPath,
              "[Project Physical Documents]");
    // Without a data source the command does nothing.
    const int32_t count = Job->GetState_OutputerCount();
    Job->InsertObject(QStringLiteral("ObjectKind=Documentation|Kind=Schematic Print"));
    EXPECT_EQ(Job->GetState_OutputerCount(), count);
}

// One question covers the whole selection. Several outputs are given as a number, a single one by
// name.
TEST_F(OutputJobCommands, DeletingOutputsAsksOnceAndANoKeepsThem) {
    TOutputConfiguration* top = Add("Fabrication", "Gerber", "Top");
    TOutputConfiguration* bottom = Add("Fabrication", "Gerber", "Bottom");
    Job->Selection().SelectOutputs({top, bottom});
    Answer = mrNo;
    Job->DeleteObject(QStringLiteral("ObjectKind=OutputSingle"));
    EXPECT_EQ(Job->GetState_OutputerCount(), 2);
    EXPECT_EQ(Asked.last(), "Confirm Delete Outputs:Do you wish to delete 2 Outputs?");
    Answer = mrYes;
    Job->Selection().SelectOutputs({bottom});
    // Cutting asks the same question as deleting. The clipboard keeps its own copy, which is still
    // there after the output has left the job.
    Job->ClipboardAction(QStringLiteral("Action=Cut|ObjectKind=OutputSingle"));
    EXPECT_EQ(Asked.last(), "Confirm Delete Outputs:Do you wish to delete the Output Bottom ?");
    EXPECT_EQ(Names(*Job), QStringList{"Top"});
    ASSERT_EQ(JobManagerClipboard().Outputs().size(), 1u);
    EXPECT_EQ(JobManagerClipboard().Outputs().front()->Name, "Bottom");
}

TEST_F(OutputJobCommands, TheDocumentChooserListsTheProjectsDocumentsAndReturnsThePick) {
    QLineEdit owner;
    // The chooser is built but not run: its tree is filled by the constructor, and the click is
    // made by calling the handler.
    TChooseProjectDocument chooser(0, 0, 300, Project.get(), &owner, QString());
    QTreeWidgetItem* sources = chooser.Grid_Documents->topLevelItem(0);
    ASSERT_EQ(sources->text(0), "Source Documents");
    ASSERT_EQ(sources->childCount(), 1) << "one group for the schematic kind";
    QTreeWidgetItem* top = sources->child(0)->child(0);
    ASSERT_TRUE(top);
    EXPECT_EQ(top->text(0), "Top.SchDoc");
    EXPECT_EQ(chooser.Grid_Documents->topLevelItem(1)->text(0), "Printed Circuit Board Variants");
    EXPECT_EQ(chooser.Grid_Documents->topLevelItem(2)->text(0), "Outputs");
    chooser.Grid_DocumentsMouseDown(top);
    EXPECT_EQ(chooser.result(), QDialog::Accepted);
    EXPECT_EQ(chooser.SelectedPath, Folder + QStringLiteral("/board/Top.SchDoc"));
    // The owner's field gets the path in its display form, while SelectedPath keeps the full one.
    EXPECT_EQ(owner.text(), GetVfsDisplayPath(chooser.SelectedPath));
    // A click outside every node keeps the path so far; Escape gives none.
    TChooseProjectDocument outside(0, 0, 300, Project.get(), nullptr, QStringLiteral("/kept/path"));
    outside.Grid_DocumentsMouseDown(nullptr);
    EXPECT_EQ(outside.SelectedPath, "/kept/path");
    // The old text shows that cancelling clears the result; neither it nor the path passed in may
    // come back.
    QString result = QStringLiteral("stale");
    Answer = mrCancel;
    ChooseProjectDocument(0, 0, 300, result, Project.get(), nullptr, QStringLiteral("/kept/path"));
    EXPECT_TRUE(result.isEmpty());
    // A project without documents says so.
    TProject empty;
    TChooseProjectDocument none(0, 0, 300, &empty, nullptr, QString());
    // The group gets one node with a text in place of its documents, so it is not left without
    // children.
    ASSERT_EQ(none.Grid_Documents->topLevelItem(0)->childCount(), 1);
    EXPECT_EQ(none.Grid_Documents->topLevelItem(0)->child(0)->text(0), "No Documents Added");
}

} // namespace job_commands_test
