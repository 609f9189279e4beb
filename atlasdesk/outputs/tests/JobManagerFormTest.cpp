// The output job editor offscreen: the category rows of an empty job, the Enabled numbers
// typed into their cells, greyed cells on a generated-files medium, the run button's caption,
// the wires from a collapsed category, media drags and renames that are refused, and the
// drag-drop menu; with a picture of the editor.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "atlasdesk/outputs/JobManagerClipboard.h"
#include "atlasdesk/outputs/JobManagerForm.h"
#include "atlasdesk/outputs/tests/OutputJobTestSupport.h"
#include "atlasdesk/printing/EnhancedPrinterSet.h"
#include "rtl/binding/ClientServer.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "testing/DialogAnswers.h"
#include "testing/Screenshot.h"

namespace job_form_test {

using namespace atlasdesk;

class OutputJobEditor : public outputs_testing::OutputJobTest {
protected:
    void SetUp() override {
        OutputJobTest::SetUp();
        File(QStringLiteral("board/Board.PcbDoc"));
        Project->AddSourceDocument(Folder + QStringLiteral("/board/Board.PcbDoc"));
        Job = Open(File(QStringLiteral("board/Editor.OutJob"), "[OutputJobFile]\nVersion=1.0\n"));
        Form = Job->Form();
        ASSERT_TRUE(Form);
        Form->resize(900, 420);
        Form->show();
    }
    TOutputConfiguration* Add(const char* Category, const char* Output, const char* Name) {
        Job->CreateOutputer(QLatin1String(Category), QLatin1String(Output), QLatin1String(Name));
        // The new row's name editor is open: left as it is.
        if (auto* editor = OpenEditor<QLineEdit>(Form->MainGrid)) {
            QTest::keyClick(editor, Qt::Key_Escape);
            QApplication::processEvents();
        }
        return Job->FindOutput(QLatin1String(Name));
    }
    // The grid's open editor of that class (closed ones wait for their deletion).
    template <class T> static T* OpenEditor(QWidget* Grid) {
        for (T* editor : Grid->findChildren<T*>())
            if (editor->isVisible() && !qobject_cast<QSpinBox*>(editor->parentWidget())) return editor;
        return nullptr;
    }
    QTreeWidgetItem* MediumRow(const char* Name) {
        return Form->RowOf(Job->Group().FindMedium(QLatin1String(Name)));
    }
    // Types a digit into the Enabled cell and commits it.
    void TypeEnabled(TOutputConfiguration* Output, int Digit, int* Highest = nullptr) {
        QTreeWidgetItem* row = Form->RowOf(Output);
        Form->MainGrid->setCurrentItem(row, 4);
        QTest::keyClick(Form->MainGrid, Qt::Key(Qt::Key_0 + Digit));
        auto* spin = OpenEditor<QSpinBox>(Form->MainGrid);
        ASSERT_TRUE(spin);
        if (Highest) *Highest = spin->maximum();
        QTest::keyClick(spin, Qt::Key_Return);
        // The grid commits the edit from its event queue.
        QApplication::processEvents();
    }

    TJobManagerDocument* Job = nullptr;
    TJobManagerForm* Form = nullptr;
};

TEST_F(OutputJobEditor, AnEmptyJobShowsFiveCategoriesWithTheirAddRowsAndNoRun) {
    ASSERT_EQ(Form->MainGrid->topLevelItemCount(), 5);
    QStringList categories;
    for (int i = 0; i < 5; ++i) {
        QTreeWidgetItem* category = Form->MainGrid->topLevelItem(i);
        categories << category->text(0);
        ASSERT_EQ(category->childCount(), 1);
        EXPECT_EQ(category->child(0)->text(0), QStringLiteral("[Add New ") +
                                                   category->text(0).section(u' ', 0, 0) +
                                                   QStringLiteral(" Output]"));
    }
    EXPECT_EQ(categories.join(u',').toStdString(),
              "Netlist Outputs,Documentation Outputs,Assembly Outputs,Fabrication Outputs,Report Outputs");
    // No add row is cut: the Name column holds its text beside the category's branch and the
    // row's own indentation.
    const QFontMetrics metrics(Form->MainGrid->font());
    for (int i = 0; i < 5; ++i) {
        QTreeWidgetItem* add = Form->MainGrid->topLevelItem(i)->child(0);
        EXPECT_GE(Form->MainGrid->columnWidth(0), Form->MainGrid->visualItemRect(add).left() +
                                                      Form->MainGrid->header()->offset() +
                                                      metrics.horizontalAdvance(add->text(0)))
            << add->text(0).toStdString();
    }
    EXPECT_FALSE(Form->RunButton->isEnabled());
    EXPECT_EQ(Form->OutputMediaGrid->topLevelItem(Form->OutputMediaGrid->topLevelItemCount() - 1)->text(0),
              "[Add New Output Medium]");
    // An add row's click asks the host for the category's insert menu.
    Form->MainGrid->setCurrentItem(Form->CategoryRow(eOutputCategory_Report)->child(0));
    Form->ShowInsertOutputMenu();
    EXPECT_EQ(Form->LastHostMenu, "MNJobManager_InsertReport");
}

// The Data Source list's last entry opens "Choose Project Document" under the cell; a
// sheet clicked there becomes the output's data source.
TEST_F(OutputJobEditor, TheDataSourceCellChoosesAProjectDocumentInTheChooser) {
    File(QStringLiteral("board/Sheet.SchDoc"));
    Project->AddSourceDocument(Folder + QStringLiteral("/board/Sheet.SchDoc"));
    TOutputConfiguration* print = Add("Documentation", "Schematic Print", "Sheets");
    ASSERT_TRUE(print);
    QTreeWidgetItem* row = Form->RowOf(print);
    Form->MainGrid->setCurrentItem(row, 1);
    Form->MainGrid->editItem(row, 1);
    auto* combo = OpenEditor<QComboBox>(Form->MainGrid);
    ASSERT_TRUE(combo);
    const int last = combo->count() - 1;
    ASSERT_EQ(combo->itemText(last), "Choose Project Document...");
    QStringList listed;
    QTimer pick;
    QObject::connect(&pick, &QTimer::timeout, [&] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* chooser = qobject_cast<QDialog*>(window);
            if (!chooser || chooser->objectName() != QLatin1String("TChooseProjectDocument") ||
                !chooser->isVisible())
                continue;
            pick.stop();
            auto* grid = chooser->findChild<QTreeWidget*>(QStringLiteral("Grid_Documents"));
            grid->expandAll();
            QTreeWidgetItem* sheet = nullptr;
            for (QTreeWidgetItemIterator it(grid); *it; ++it) {
                listed << (*it)->text(0);
                if ((*it)->text(0) == QLatin1String("Sheet.SchDoc")) sheet = *it;
            }
            if (!sheet) {
                chooser->reject();
                return;
            }
            grid->scrollToItem(sheet);
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(sheet).center());
        }
    });
    pick.start(20);
    // The chooser itself shows, for the click above to pick from, not the fixture's answer.
    const TDialogHook answers = SetDialogHook(nullptr);
    combo->setCurrentIndex(last);
    emit combo->activated(last);
    SetDialogHook(answers);
    pick.stop();
    EXPECT_TRUE(listed.contains("Board.PcbDoc") && listed.contains("Sheet.SchDoc"))
        << listed.join(u',').toStdString();
    EXPECT_EQ(combo->currentText(), "Sheet.SchDoc");
    // The chooser took the focus, which ends the cell's editing: the choice is in the row.
    QApplication::processEvents();
    EXPECT_EQ(print->DocumentPath, "Sheet.SchDoc");
    EXPECT_EQ(Form->RowOf(print)->text(1), "Sheet.SchDoc");
}

TEST_F(OutputJobEditor, NumbersTypedIntoTheEnabledCellsMoveAndDisableOutputs) {
    TOutputConfiguration* a = Add("Documentation", "Schematic Print", "A");
    TOutputConfiguration* b = Add("Documentation", "Schematic Print", "B");
    TOutputConfiguration* c = Add("Documentation", "Schematic Print", "C");
    Form->SelectMedium(Job->Group().FindMedium(QStringLiteral("Publish To PDF")));
    a->EnableIn(QStringLiteral("Publish To PDF"));
    b->EnableIn(QStringLiteral("Publish To PDF"));
    Form->RefreshEnabledNumbers();
    EXPECT_EQ(Form->RunButton->text(), "Publish To PDF (F9)");
    EXPECT_TRUE(Form->RunButton->isEnabled());
    int highest = 0;
    TypeEnabled(c, 3, &highest);
    EXPECT_EQ(highest, 3) << "4 is not allowed";
    EXPECT_EQ(c->GetMediumPosition(QStringLiteral("Publish To PDF")), 3);
    EXPECT_EQ(Form->RowOf(c)->text(4), "3");
    TypeEnabled(c, 1);
    EXPECT_EQ(Form->RowOf(a)->text(4), "2") << "the others make room";
    EXPECT_EQ(Form->WireSources().size(), 3u);
    TypeEnabled(c, 0);
    EXPECT_FALSE(c->IsEnabledIn(QStringLiteral("Publish To PDF")));
    EXPECT_EQ(Form->RowOf(c)->text(4), "0");
    EXPECT_EQ(Form->WireSources().size(), 2u) << "its wire is gone";
    EXPECT_TRUE(AsDocument(Job)->GetModified());
}

TEST_F(OutputJobEditor, GeneratedFilesGreyTheOutputsThatCannotGoThereAndTheWiresFollowTheRows) {
    TOutputConfiguration* sheets = Add("Documentation", "Schematic Print", "Sheets");
    TOutputConfiguration* top = Add("Fabrication", "Gerber", "Top");
    TOutputConfiguration* bottom = Add("Fabrication", "Gerber", "Bottom");
    for (TOutputConfiguration* output : {top, bottom})
        output->EnableIn(QStringLiteral("Generate Files"));
    Form->SelectMedium(Job->Group().FindMedium(QStringLiteral("Generate Files")));
    EXPECT_TRUE(Form->CellDisabled(Form->RowOf(sheets), 4)) << "a print makes no files";
    EXPECT_FALSE(Form->CellDisabled(Form->RowOf(top), 4));
    EXPECT_EQ(Form->WireSources().size(), 2u);
    Form->CategoryRow(eOutputCategory_Fabrication)->setExpanded(false);
    ASSERT_EQ(Form->WireSources().size(), 1u);
    EXPECT_EQ(Form->WireSources().front(), Form->CategoryRow(eOutputCategory_Fabrication));
    Form->CategoryRow(eOutputCategory_Fabrication)->setExpanded(true);

    // A medium named with an ampersand shows it once in the run button.
    Job->InsertObject(
        QStringLiteral("ObjectKind=OutputMedium|Index=%1").arg(GetEnhancedPrinterSet().Count() + 3));
    // The new medium's name is open for editing: left as it is.
    ASSERT_TRUE(OpenEditor<QLineEdit>(Form->OutputMediaGrid));
    QTest::keyClick(OpenEditor<QLineEdit>(Form->OutputMediaGrid), Qt::Key_Escape);
    QApplication::processEvents();
    TOutputMedium* plot = Job->Group().Medium(Job->Group().MediumCount() - 1);
    Job->Group().RenameMedium(plot, QStringLiteral("Print & Plot"));
    Form->RebuildContent();
    Form->SelectMedium(plot);
    EXPECT_EQ(Form->RunButton->text(), "Print && Plot (F9)");

    Form->SelectMedium(Job->Group().FindMedium(QStringLiteral("Generate Files")));
    Job->Selection().SelectOutputs({top});
    QApplication::processEvents();
    const QImage shot = SaveScreenshot(*Form, QStringLiteral("output-job-editor"));
    // The wire colour stands between the grids.
    const int x =
        Form->Splitter->handle(1)->mapTo(Form, QPoint(Form->Splitter->handle(1)->width() / 2, 0)).x();
    bool wire = false;
    for (int y = 0; y < shot.height() && !wire; ++y)
        wire = shot.pixelColor(x, y) == QColor(112, 176, 112);
    EXPECT_TRUE(wire);
}

TEST_F(OutputJobEditor, MediaDragsAndRenamesThatWouldChangeNothingAreRefused) {
    TOutputMedium* pdf = Job->Group().FindMedium(QStringLiteral("Publish To PDF"));
    QTreeWidgetItem* web = MediumRow("Publish To Web");
    QTreeWidgetItem* files = MediumRow("Generate Files");
    // PDF is the first row: just above or just below itself is no move.
    EXPECT_FALSE(Form->MediumDropAllowed(pdf, Form->RowOf(pdf), false));
    EXPECT_FALSE(Form->MediumDropAllowed(pdf, web, true));
    EXPECT_TRUE(Form->MediumDropAllowed(pdf, web, false));
    EXPECT_TRUE(Form->MediumDropAllowed(pdf, files, false));
    Form->DropMedium(pdf, files, false);
    EXPECT_EQ(MediumNames(*Job).join(u',').toStdString(), "Publish To Web,Generate Files,Publish To PDF");
    // Renames to a name any medium has, in any case, give the old name back.
    AsDocument(Job)->SetModified(0);
    for (const char* name : {"PUBLISH TO PDF", "generate files", ""}) {
        QTreeWidgetItem* row = Form->RowOf(pdf);
        Form->OutputMediaGrid->setCurrentItem(row);
        Form->OutputMediaGrid->editItem(row, 0);
        auto* edit = OpenEditor<QLineEdit>(Form->OutputMediaGrid);
        ASSERT_TRUE(edit);
        edit->setText(QLatin1String(name));
        QTest::keyClick(edit, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(Form->RowOf(pdf)->text(0), "Publish To PDF") << name;
        EXPECT_EQ(pdf->Name, "Publish To PDF") << name;
    }
    EXPECT_FALSE(AsDocument(Job)->GetModified());
}

TEST_F(OutputJobEditor, OutputsDroppedOnEmptySpaceMakeAMediumOrAskTheMenu) {
    TOutputConfiguration* top = Add("Fabrication", "Gerber", "Top");
    AddOutput("Drawings", "Drawing", eOutputCategory_Documentation,
              {eOutputCanGenerateMetaPages, eOutputCanGenerateOutputFiles}, "SCH", "Drawing");
    TOutputConfiguration* report = Add("Documentation", "Drawing", "Parts");
    // Gerber files fit only generated files: a new medium at once.
    Job->Selection().SelectOutputs({top});
    Form->DropOutputs(nullptr);
    EXPECT_TRUE(Job->Group().FindMedium(QStringLiteral("Generate Top")));
    EXPECT_EQ(Job->Selection().SelectedMedium()->Name, "Generate Top");
    // A drawing fits printers, PDF and files: the host's drag-drop menu.
    Form->LastHostMenu.clear();
    Job->Selection().SelectOutputs({report});
    Form->DropOutputs(nullptr);
    EXPECT_EQ(Form->LastHostMenu, "PUJobManagerDragDropMenu");
    Job->DragDrop(QStringLiteral("PasteMode=PublishToPDF"));
    EXPECT_TRUE(Job->Group().FindMedium(QStringLiteral("Publish To PDF Parts")));
    // Dropped on a medium row the outputs are enabled there.
    Job->Selection().SelectOutputs({top});
    Form->DropOutputs(MediumRow("Generate Files"));
    EXPECT_EQ(top->GetMediumPosition(QStringLiteral("Generate Files")), 1);
}

TEST_F(OutputJobEditor, AChangeOfTheJobsProjectRebuildsTheRows) {
    // An output the editor was not told about shows once the project changes.
    Job->Group().AddOutputConfiguration(QStringLiteral("Quiet"),
                                        *Scope.Manager.FindPredefinedOutput("Gerber"));
    EXPECT_FALSE(Form->RowOf(Job->FindOutput(QStringLiteral("Quiet"))));
    const InterfacePtr<INotification> other(new TDocumentNotification(cDocumentActivating, Held.front()));
    Job->ReceiveNotification(other);
    EXPECT_FALSE(Form->RowOf(Job->FindOutput(QStringLiteral("Quiet")))) << "an activation only repaints";
    Job->ReceiveNotification(
        InterfacePtr<INotification>(new TDocumentNotification(cDocumentProjectChanged, Held.front())));
    EXPECT_TRUE(Form->RowOf(Job->FindOutput(QStringLiteral("Quiet"))));
}

TEST_F(OutputJobEditor, KeysOfTheGridsBecomeTheJobsCommands) {
    JobManagerClipboard().Clear();
    TOutputConfiguration* top = Add("Fabrication", "Gerber", "Top");
    Form->MainGrid->setCurrentItem(Form->RowOf(top), 0);
    QTest::keyClick(Form->MainGrid, Qt::Key_D, Qt::ControlModifier);
    if (auto* editor = OpenEditor<QLineEdit>(Form->MainGrid)) QTest::keyClick(editor, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(Names(*Job).join(u','), "Top,Copy of Top");
    Form->MainGrid->setCurrentItem(Form->RowOf(top), 0);
    QTest::keyClick(Form->MainGrid, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(Form->MainGrid, Qt::Key_Insert, Qt::ShiftModifier);
    if (auto* editor = OpenEditor<QLineEdit>(Form->MainGrid)) QTest::keyClick(editor, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(Names(*Job).join(u','), "Top,Copy of Top,Copy of Copy of Top");
    // Space in the Enabled cell toggles the output on the selected medium.
    Form->SelectMedium(Job->Group().FindMedium(QStringLiteral("Generate Files")));
    Form->MainGrid->setCurrentItem(Form->RowOf(top), 4);
    QTest::keyClick(Form->MainGrid, Qt::Key_Space);
    EXPECT_EQ(top->GetMediumPosition(QStringLiteral("Generate Files")), 1);
    QTest::keyClick(Form->MainGrid, Qt::Key_Space);
    EXPECT_EQ(top->GetMediumPosition(QStringLiteral("Generate Files")), 0);
    // Delete on the media grid asks about the selected medium; a No keeps it.
    TOutputMedium* files = Job->Group().FindMedium(QStringLiteral("Generate Files"));
    testing_support::DialogAnswers no(mrNo);
    QTest::keyClick(Form->OutputMediaGrid, Qt::Key_Delete);
    ASSERT_EQ(no.Asked.size(), 1u);
    EXPECT_EQ(no.Asked.front().Caption, "Confirm Delete Output Medium");
    EXPECT_EQ(Job->Group().FindMedium(QStringLiteral("Generate Files")), files);
}

} // namespace job_form_test
