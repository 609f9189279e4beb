// Annotation in the running program: Rackmere opens a copy of the demo workspace whose
// board sheet holds parts waiting for designators ("R?", "U?"), with the schematic editor
// and the text editor loaded by name from its System folder (modules that read the sheet,
// record every change-order call and hold texts in memory). "Force Annotate All
// Schematics" ("Atlasdesk:DocumentOptions" with Action=AnnotateAll) asks to confirm and
// hands the new designators to the sheet's editor in one change order; then, with an
// annotation file beside the project, a compile gives the parts its physical designators
// and the Navigator lists them. Run in a child process, so that the host's modules are
// loaded by this run alone.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>

#include "rackmere/client/CommandLineClient.h"
#include "rackmere/forms/Main_Form.h"
#include "rackmere/tests/HostPanelSupport.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rackmere/vfs/FileExtensions.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"

namespace host_annotation_test {

// Two resistors and an amplifier, none designated yet.
QString BoardSheet(const QStringList& Designators = {QStringLiteral("R?"), QStringLiteral("R?"),
                                                     QStringLiteral("U?")}) {
    QStringList parts;
    int n = 0;
    for (const auto& [id, x, y] :
         {std::tuple{"RA", 0, 100}, std::tuple{"RB", 100, 100}, std::tuple{"UA", 0, 0}}) {
        const QString designator = Designators.value(n++);
        parts << QStringLiteral(R"j({"kind": "component", "id": "%1", "designator": "%2", "uniqueId": "%1",
            "at": [%3, %4], "bounds": [%5, %6, %7, %8], "designItemId": "%9",
            "pins": [{"designator": "1", "name": "A", "at": [%5, %4], "length": 10, "orientation": 2}]})j")
                     .arg(QLatin1String(id), designator)
                     .arg(x)
                     .arg(y)
                     .arg(x - 10)
                     .arg(y - 5)
                     .arg(x + 10)
                     .arg(y + 5)
                     .arg(designator.left(1));
    }
    return QStringLiteral(R"j({"objects": [%1]})j").arg(parts.join(u','));
}

// The records board-level annotation would have written for the three parts.
const char* const cAnnotationFile =
    "[DesignatorManager]\r\n"
    "LogicalDesignator0=R1\r\nLogicalPartID0=1\r\nDocumentName0=Board.SchDoc\r\n"
    "ChannelName0=\r\nUniqueID0=\\RA\r\nPhysicalDesignator0=R101\r\n"
    "PhysicalDesignatorLocked0=0\r\n"
    "LogicalDesignator1=R2\r\nLogicalPartID1=1\r\nDocumentName1=Board.SchDoc\r\n"
    "ChannelName1=\r\nUniqueID1=\\RB\r\nPhysicalDesignator1=R102\r\n"
    "PhysicalDesignatorLocked1=1\r\n"
    "LogicalDesignator2=U1\r\nLogicalPartID2=1\r\nDocumentName2=Board.SchDoc\r\n"
    "ChannelName2=\r\nUniqueID2=\\UA\r\nPhysicalDesignator2=U101\r\n"
    "PhysicalDesignatorLocked2=0\r\n\r\n";

using host_panels::ClickRow;
using host_panels::Rows;
using host_panels::ShowFromRackMenu;

// The program folder every case runs: the sheet and text editors that take change orders,
// their file kinds registered, and the log their calls go to.
struct TEcoProgram {
    QString Log, Program;
};
TEcoProgram EcoProgram() {
    const QString log = testing_support::MakeTempDir() + QStringLiteral("/modules.log");
    qputenv("RACKMERE_FAKE_LOG", log.toUtf8());
    qputenv("RACKMERE_FAKE_ECO_SHEETS", "1");
    const QString program =
        host_driver::ProgramFolderWithEcoEditors({QStringLiteral("SCH"), QStringLiteral("TEXTEDIT")});
    rackmere::FileExtensions_Create(program);
    return {log, program};
}

// The calls the sheet's stand-in editor logged for Board.SchDoc, without its checks.
QStringList BoardSheetCalls(const QString& Logged) {
    QStringList calls;
    for (const QString& line : Logged.split(u'\n'))
        if (line.startsWith(QLatin1String("SCH: Board.SchDoc")) && !line.contains(QLatin1String(" Check ")) &&
            !line.contains(QLatin1String(" Validate ")))
            calls << line.mid(int(qstrlen("SCH: Board.SchDoc ")));
    return calls;
}

// One poll of the user: every message box is noted and closed, the change order dialog (once)
// executed and closed; the modal window that is up, if any.
QWidget* AnswerBoxesAndTheChangeOrder(QStringList& Asked, bool& EcoSeen) {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible()) {
            Asked << box->text();
            box->done(QMessageBox::Ok);
        }
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal->windowTitle() == QLatin1String("Engineering Change Order") && !EcoSeen) {
        EcoSeen = true;
        QTimer::singleShot(0, modal, [modal] {
            modal->findChild<QAbstractButton*>(QStringLiteral("Button_Execute"))->click();
            modal->findChild<QAbstractButton*>(QStringLiteral("Button_Close"))->click();
        });
    }
    return modal;
}
using host_panels::Shown;

TEST(HostAnnotationChild, DISABLED_AnnotateAllChangesTheSheetAndTheAnnotationFileNamesTheCompiledParts) {
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    testing_support::WriteFile(copy + QStringLiteral("/Board/Board.SchDoc"), BoardSheet().toUtf8());
    const TEcoProgram eco = EcoProgram();
    const QString &log = eco.Log, &program = eco.Program;
    // Every message box is recorded and closed, the confirmation with Yes. (The modules
    // show their boxes through runtimes of their own, beyond this run's dialog hook.)
    QStringList asked;
    QTimer boxes;
    QObject::connect(&boxes, &QTimer::timeout, [&asked] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible()) {
                asked << box->windowTitle() + QStringLiteral(": ") + box->text();
                const bool confirm = box->windowTitle() == QLatin1String("Confirm Designator Changes");
                box->done(confirm ? QMessageBox::Yes : QMessageBox::Ok);
            }
    });
    boxes.start(50);
    QStringList instances;
    {
        rackmere::TCommandLineClient client(program, {QStringLiteral("Atlasdesk")});
        SetClient(client.ClientInterface().Get());
        rackmere::CreateMainForm();
        ASSERT_TRUE(client.StartServer(QStringLiteral("SCH")));
        client.OpenDocumentsNamed(
            {copy + QStringLiteral("/Demo.DsnWrk"), copy + QStringLiteral("/Board/Board.SchDoc")});

        host_driver::SendProcess(client, "Atlasdesk:DocumentOptions",
                                 "ObjectKind=Project|Action=AnnotateAll");
        EXPECT_EQ(asked.filter(QStringLiteral("Designator")).join(u'\n').toStdString(),
                  "Confirm Designator Changes: There are 3 Designators Requiring Update\r\n\r\nProceed With "
                  "Changes ?")
            << asked.join(u'\n').toStdString();

        // The records of board-level annotation beside the project, then a compile.
        testing_support::WriteFile(copy + QStringLiteral("/Board/Board.Annotation"), cAnnotationFile);
        host_driver::SendProcess(client, "Atlasdesk:Compile", "ObjectKind=Project");
        rackmere::TServerViewPanelForm* navigator = ShowFromRackMenu(QStringLiteral("Navigator"));
        ASSERT_TRUE(navigator);
        navigator->resize(360, 640);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(navigator));
        QTreeView* documents = Shown<QTreeView>(navigator, "Tree_Documents");
        QTreeView* list = Shown<QTreeView>(navigator, "Tree_Instances");
        ASSERT_TRUE(documents && list);
        EXPECT_TRUE(ClickRow(documents, QStringLiteral("Board.SchDoc")))
            << Rows(documents).join(u'|').toStdString();
        instances = Rows(list);
        host_panels::Save(navigator->grab().toImage(), QStringLiteral("annotation-navigator"));
        rackmere::FreeMainForm();
    }
    SetClient(nullptr);
    boxes.stop();
    rackmere::FileExtensions_Free();

    // The sheet's editor got the three designators in one change order.
    const QString logged = QString::fromUtf8(testing_support::ReadFile(log));
    const QStringList calls = BoardSheetCalls(logged);
    EXPECT_EQ(calls.join(u'\n').toStdString(), "DM_Begin\n"
                                               "DM_ChangeObject Perform kind 12 R?|R? -> R1\n"
                                               "DM_ChangeObject Perform kind 12 R?|R? -> R2\n"
                                               "DM_ChangeObject Perform kind 12 U?|U? -> U1\n"
                                               "DM_End")
        << logged.toStdString();
    // The compile read the file through the text editor and named the parts from it.
    EXPECT_TRUE(logged.contains(QLatin1String("TEXTEDIT: open Board.Annotation"))) << logged.toStdString();
    const QString shown = instances.join(u'|');
    for (const char* name : {"R101", "R102", "U101"})
        EXPECT_TRUE(shown.contains(QLatin1String(name))) << shown.toStdString();
}

TEST(HostAnnotationRun, AnnotateAllAndTheAnnotationFileInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostAnnotationChild.DISABLED_"
                       "AnnotateAllChangesTheSheetAndTheAnnotationFileNamesTheCompiledParts"),
        QString());
}

// ---- board-level annotation of a sheet placed twice

// Board.SchDoc places Channel.SchDoc as S1 and S2; the channel holds R1 and C1.
QString ChannelSheet() {
    return QStringLiteral(R"j({"objects": [
        {"kind": "component", "id": "R", "designator": "R1", "uniqueId": "R", "at": [0, 100],
         "bounds": [-10, 95, 10, 105], "designItemId": "R",
         "pins": [{"designator": "1", "name": "A", "at": [-10, 100], "length": 10, "orientation": 2}]},
        {"kind": "component", "id": "C", "designator": "C1", "uniqueId": "C", "at": [100, 100],
         "bounds": [90, 95, 110, 105], "designItemId": "C",
         "pins": [{"designator": "1", "name": "A", "at": [90, 100], "length": 10, "orientation": 2}]}]})j");
}

QString TwoChannelBoard() {
    QStringList symbols;
    for (const auto& [name, x] : {std::pair{"S1", 0}, std::pair{"S2", 300}})
        symbols << QStringLiteral(R"j({"kind": "sheetsymbol", "text": "%1", "file": "Channel.SchDoc",
            "uniqueId": "U%1", "at": [%2, 1000], "bounds": [%2, 900, %3, 1000]})j")
                       .arg(QLatin1String(name))
                       .arg(x)
                       .arg(x + 100);
    return QStringLiteral(R"j({"objects": [%1]})j").arg(symbols.join(u','));
}

// The cell of the grid's row whose column C holds Text; invalid when none does.
QModelIndex RowWith(QTreeView* Grid, int Column, const QString& Text) {
    QAbstractItemModel* model = Grid->model();
    for (int row = 0; row < model->rowCount(); ++row)
        if (model->index(row, Column).data().toString() == Text) return model->index(row, Column);
    return QModelIndex();
}

QStringList ColumnTexts(QTreeView* Grid, int Column) {
    QStringList texts;
    for (int row = 0; Grid && row < Grid->model()->rowCount(); ++row)
        texts << Grid->model()->index(row, Column).data().toString();
    texts.sort();
    return texts;
}

QAction* ActionNamed(const QList<QAction*>& Actions, const QString& Caption) {
    for (QAction* action : Actions)
        if (action->text() == Caption) return action;
    return nullptr;
}

// "Annotate Schematics..." of the project menu: the dialog lists the board's sheet and sums up
// the settings ("All Off" leaves no sheet to annotate); "Update Changes List" proposes the
// designators, and a second run reports no change from the first; "Reset All" takes them back
// with nothing left to accept; "Accept Changes (Create ECO)" runs the proposals, made again, as
// one change order through the sheet's editor.
TEST(HostAnnotationChild, DISABLED_TheAnnotateDialogProposesAndAcceptsTheDesignators) {
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    testing_support::WriteFile(copy + QStringLiteral("/Board/Board.SchDoc"), BoardSheet().toUtf8());
    const TEcoProgram eco = EcoProgram();
    const QString &log = eco.Log, &program = eco.Program;
    // "<current> -> <proposed>" of each row of the change list, before and after the update.
    const auto changes = [](QTreeWidget* Grid) {
        QStringList rows;
        for (int i = 0; Grid && i < Grid->topLevelItemCount(); ++i)
            rows << Grid->topLevelItem(i)->text(1) + QStringLiteral(" -> ") + Grid->topLevelItem(i)->text(4);
        return rows.join(u',');
    };
    QStringList asked;
    QString sheets, summary, before, proposed, allOff, afterReset;
    bool driven = false, ecoSeen = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = AnswerBoxesAndTheChangeOrder(asked, ecoSeen);
        if (!modal) return;
        if (modal->objectName() != QLatin1String("AnnotationPropertiesForm") || driven) return;
        driven = true;
        QTimer::singleShot(0, modal, [&, modal] {
            auto* grid = modal->findChild<QTreeWidget*>(QStringLiteral("Grid_ChangeList"));
            auto* sheetGrid = modal->findChild<QTreeWidget*>(QStringLiteral("Grid_Sheets"));
            ASSERT_TRUE(grid && sheetGrid);
            for (int i = 0; i < sheetGrid->topLevelItemCount(); ++i)
                sheets += sheetGrid->topLevelItem(i)->text(1) + u' ';
            auto* memo = modal->findChild<QPlainTextEdit*>(QStringLiteral("Memo_Summary"));
            summary = memo->toPlainText();
            before = changes(grid);
            // Every sheet off: the summary says only that, and nothing is listed to change.
            modal->findChild<QAbstractButton*>(QStringLiteral("Button_AllOff"))->click();
            allOff =
                memo->toPlainText() + QStringLiteral(" rows ") + QString::number(grid->topLevelItemCount());
            modal->findChild<QAbstractButton*>(QStringLiteral("Button_AllOn"))->click();
            auto* update = modal->findChild<QAbstractButton*>(QStringLiteral("Button_UpdateChangesList"));
            update->click();
            proposed = changes(grid);
            // A second run changes nothing more than the first did.
            update->click();
            // "Reset All" of the split button takes every proposal back to its prefix, which
            // leaves nothing to accept; the next update proposes the designators again.
            auto* reset = modal->findChild<QToolButton*>(QStringLiteral("Button_Reset"));
            auto* accept = modal->findChild<QAbstractButton*>(QStringLiteral("Button_AcceptChanges"));
            ASSERT_TRUE(reset && reset->menu());
            for (QAction* action : reset->menu()->actions())
                if (action->text() == QLatin1String("Reset All")) action->trigger();
            afterReset = changes(grid) + QStringLiteral(" accept ") +
                         (accept->isEnabled() ? QStringLiteral("on") : QStringLiteral("off")) + u' ' +
                         reset->text();
            update->click();
            host_panels::Save(modal->grab().toImage(), QStringLiteral("annotate-dialog-running"));
            EXPECT_TRUE(accept->isEnabled());
            accept->click();
            modal->findChild<QAbstractButton*>(QStringLiteral("Button_Close"))->click();
        });
    });
    poll.start(50);
    {
        rackmere::TCommandLineClient client(program, {QStringLiteral("Atlasdesk")});
        SetClient(client.ClientInterface().Get());
        rackmere::CreateMainForm();
        ASSERT_TRUE(client.StartServer(QStringLiteral("SCH")));
        client.OpenDocumentsNamed(
            {copy + QStringLiteral("/Demo.DsnWrk"), copy + QStringLiteral("/Board/Board.SchDoc")});
        host_driver::SendProcess(client, "Atlasdesk:DocumentOptions", "ObjectKind=Project|Action=Annotate");
        EXPECT_TRUE(driven && ecoSeen) << asked.join(u'\n').toStdString();
        rackmere::FreeMainForm();
    }
    SetClient(nullptr);
    poll.stop();
    rackmere::FileExtensions_Free();

    EXPECT_EQ(sheets.trimmed().toStdString(), "Board.SchDoc");
    EXPECT_TRUE(summary.startsWith(QLatin1String("Annotation is enabled for all schematic documents.")))
        << summary.toStdString();
    EXPECT_EQ(before.toStdString(), "R? -> R?,R? -> R?,U? -> U?");
    EXPECT_EQ(proposed.toStdString(), "R? -> R1,R? -> R2,U? -> U1");
    EXPECT_EQ(allOff.toStdString(), "No schematic document is enabled for annotation. rows 0");
    const QString report =
        QStringLiteral("Change(s) made \r      %1 change(s) were made from previous state\r"
                       "      %2 change(s) were made from original state\r");
    EXPECT_EQ(asked.filter(QStringLiteral("change(s) were made")).join(u'|').toStdString(),
              (report.arg(3).arg(3) + u'|' + report.arg(0).arg(3) + u'|' + report.arg(3).arg(0) + u'|' +
               report.arg(3).arg(3))
                  .toStdString());
    EXPECT_EQ(afterReset.toStdString(), "R? -> R?,R? -> R?,U? -> U? accept off Reset All");
    const QString logged = QString::fromUtf8(testing_support::ReadFile(log));
    const QStringList calls = BoardSheetCalls(logged);
    EXPECT_EQ(calls.join(u'\n').toStdString(), "DM_Begin\n"
                                               "DM_ChangeObject Perform kind 12 R?|R? -> R1\n"
                                               "DM_ChangeObject Perform kind 12 R?|R? -> R2\n"
                                               "DM_ChangeObject Perform kind 12 U?|U? -> U1\n"
                                               "DM_End")
        << logged.toStdString();
}

TEST(HostAnnotationRun, TheAnnotateDialogProposesAndAcceptsTheDesignatorsInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostAnnotationChild.DISABLED_TheAnnotateDialogProposesAndAcceptsTheDesignators"),
        QString());
}

// "Back Annotate Schematics..." of the project menu: the dialog asks for the WAS-IS file as it
// shows; the file's records rename R1 and R2, its record of a part the sheets lack is reported,
// and "Accept Changes (Create ECO)" runs the renames as one change order.
TEST(HostAnnotationChild, DISABLED_BackAnnotationRenamesThePartsTheWasIsFileNames) {
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    testing_support::WriteFile(
        copy + QStringLiteral("/Board/Board.SchDoc"),
        BoardSheet({QStringLiteral("R1"), QStringLiteral("R2"), QStringLiteral("U1")}).toUtf8());
    const QString wasIs =
        testing_support::WriteFile(copy + QStringLiteral("/Board/Board.WAS"), "R1 R5\r\nR2 R6\r\nQ9 Q1\r\n");
    const TEcoProgram eco = EcoProgram();
    const QString &log = eco.Log, &program = eco.Program;
    QStringList asked;
    QString chooser, proposed;
    bool driven = false, ecoSeen = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QFileDialog*>(window);
                dialog && dialog->isVisible() && !dialog->property("answered").toBool()) {
                dialog->setProperty("answered", true);
                chooser = dialog->windowTitle();
                dialog->selectFile(wasIs);
                QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
            }
        QWidget* modal = AnswerBoxesAndTheChangeOrder(asked, ecoSeen);
        if (!modal || modal->objectName() != QLatin1String("AnnotationPropertiesForm") || driven ||
            asked.filter(QStringLiteral("change(s) were made")).isEmpty())
            return;
        driven = true;
        QTimer::singleShot(0, modal, [&, modal] {
            auto* grid = modal->findChild<QTreeWidget*>(QStringLiteral("Grid_ChangeList"));
            ASSERT_TRUE(grid);
            for (int i = 0; i < grid->topLevelItemCount(); ++i)
                proposed += grid->topLevelItem(i)->text(1) + QStringLiteral(" -> ") +
                            grid->topLevelItem(i)->text(4) + u',';
            modal->findChild<QAbstractButton*>(QStringLiteral("Button_AcceptChanges"))->click();
            modal->findChild<QAbstractButton*>(QStringLiteral("Button_Close"))->click();
        });
    });
    poll.start(50);
    {
        rackmere::TCommandLineClient client(program, {QStringLiteral("Atlasdesk")});
        SetClient(client.ClientInterface().Get());
        rackmere::CreateMainForm();
        ASSERT_TRUE(client.StartServer(QStringLiteral("SCH")));
        client.OpenDocumentsNamed(
            {copy + QStringLiteral("/Demo.DsnWrk"), copy + QStringLiteral("/Board/Board.SchDoc")});
        host_driver::SendProcess(client, "Atlasdesk:DocumentOptions",
                                 "ObjectKind=Project|Action=BackAnnotate");
        EXPECT_TRUE(driven && ecoSeen) << asked.join(u'\n').toStdString();
        rackmere::FreeMainForm();
    }
    SetClient(nullptr);
    poll.stop();
    rackmere::FileExtensions_Free();

    EXPECT_EQ(chooser.toStdString(), "Choose WAS-IS File for Back-Annotation from PCB");
    EXPECT_EQ(asked.filter(QStringLiteral("Errors found during WAS-IS processing")).size(), 1)
        << asked.join(u'\n').toStdString();
    EXPECT_TRUE(asked.join(u'\n').contains(QLatin1String("1 Missing Parts")))
        << asked.join(u'\n').toStdString();
    EXPECT_EQ(proposed.toStdString(), "R1 -> R5,R2 -> R6,U1 -> U1,");
    const QStringList calls = BoardSheetCalls(QString::fromUtf8(testing_support::ReadFile(log)));
    EXPECT_EQ(calls.join(u'\n').toStdString(), "DM_Begin\n"
                                               "DM_ChangeObject Perform kind 12 R1|R1 -> R5\n"
                                               "DM_ChangeObject Perform kind 12 R2|R2 -> R6\n"
                                               "DM_End");
}

TEST(HostAnnotationRun, BackAnnotationRenamesThePartsTheWasIsFileNamesInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostAnnotationChild.DISABLED_BackAnnotationRenamesThePartsTheWasIsFileNames"),
        QString());
}

TEST(HostAnnotationChild, DISABLED_BoardLevelAnnotateNamesTheChannelsAndTheNextCompileShowsTheNames) {
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    testing_support::WriteFile(copy + QStringLiteral("/Board/Board.SchDoc"), TwoChannelBoard().toUtf8());
    testing_support::WriteFile(copy + QStringLiteral("/Board/Channel.SchDoc"), ChannelSheet().toUtf8());
    testing_support::WriteFile(
        copy + QStringLiteral("/Board/Board.PrjPcb"),
        "[Design]\r\nVersion=1.0\r\nHierarchyMode=2\r\n[Document1]\r\nDocumentPath=Board."
        "SchDoc\r\n[Document2]\r\nDocumentPath=Channel.SchDoc\r\n");
    const TEcoProgram eco = EcoProgram();
    const QString &log = eco.Log, &program = eco.Program;

    // The user's steps, as each dialog shows. The poll never blocks: what it starts runs
    // from the event loop, so that the boxes the steps show are closed by later polls.
    enum : int { cDesignator = 13, cApply = 12 };
    QStringList asked, proposed, accepted;
    bool driven = false, ecoSeen = false, closed = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = AnswerBoxesAndTheChangeOrder(asked, ecoSeen);
        if (!modal) return;
        if (modal->windowTitle() != QLatin1String("Board Level Annotate") || driven) return;
        driven = true;
        QTimer::singleShot(0, modal, [&, modal] {
            auto* grid = modal->findChild<QTreeView*>(QStringLiteral("Grid_Components"));
            auto* annotate = modal->findChild<QToolButton*>(QStringLiteral("Button_Annotate"));
            ASSERT_TRUE(grid && annotate && annotate->menu());
            ActionNamed(annotate->menu()->actions(), QStringLiteral("Annotate All"))->trigger();
            proposed = ColumnTexts(grid, cDesignator);
            // One designator typed after "Not Apply Naming Scheme".
            const QModelIndex r1 = RowWith(grid, cDesignator, QStringLiteral("R1_S2"));
            ASSERT_TRUE(r1.isValid()) << proposed.join(u',').toStdString();
            grid->selectionModel()->select(r1,
                                           QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            QAction* designator = ActionNamed(grid->actions(), QStringLiteral("Designator"));
            ASSERT_TRUE(designator && designator->menu());
            ActionNamed(designator->menu()->actions(), QStringLiteral("Not Apply Naming Scheme To Selected"))
                ->trigger();
            const QModelIndex typed = RowWith(grid, cDesignator, QStringLiteral("R1_S2"));
            ASSERT_TRUE(typed.isValid());
            EXPECT_EQ(typed.siblingAtColumn(cApply).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
            grid->model()->setData(typed, QStringLiteral("R200"));
            modal->resize(1280, 560);
            host_panels::Save(modal->grab().toImage(), QStringLiteral("board-level-annotate-running"));
            modal->findChild<QAbstractButton*>(QStringLiteral("Button_AcceptChanges"))->click();
            accepted = ColumnTexts(grid, cDesignator);
            modal->findChild<QAbstractButton*>(QStringLiteral("Button_Close"))->click();
            closed = true;
        });
    });
    poll.start(50);
    QStringList instances;
    {
        rackmere::TCommandLineClient client(program, {QStringLiteral("Atlasdesk")});
        SetClient(client.ClientInterface().Get());
        rackmere::CreateMainForm();
        ASSERT_TRUE(client.StartServer(QStringLiteral("SCH")));
        client.OpenDocumentsNamed(
            {copy + QStringLiteral("/Demo.DsnWrk"), copy + QStringLiteral("/Board/Board.SchDoc")});
        host_driver::SendProcess(client, "Atlasdesk:DocumentOptions",
                                 "ObjectKind=Project|Action=AnnotatePhysical");
        EXPECT_TRUE(driven && ecoSeen && closed) << asked.join(u'\n').toStdString();

        // The next compile names the parts from the annotation file.
        host_driver::SendProcess(client, "Atlasdesk:Compile", "ObjectKind=Project");
        rackmere::TServerViewPanelForm* navigator = ShowFromRackMenu(QStringLiteral("Navigator"));
        ASSERT_TRUE(navigator);
        navigator->resize(360, 640);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(navigator));
        QTreeView* documents = Shown<QTreeView>(navigator, "Tree_Documents");
        QTreeView* list = Shown<QTreeView>(navigator, "Tree_Instances");
        ASSERT_TRUE(documents && list);
        documents->expandAll();
        QCoreApplication::processEvents();
        for (const QModelIndex& node :
             documents->model()->match(documents->model()->index(0, 0), Qt::DisplayRole, QStringLiteral("*"),
                                       -1, Qt::MatchWildcard | Qt::MatchRecursive)) {
            QTest::mouseClick(documents->viewport(), Qt::LeftButton, {},
                              documents->visualRect(node).center());
            instances << Rows(list);
        }
        rackmere::FreeMainForm();
    }
    SetClient(nullptr);
    poll.stop();
    rackmere::FileExtensions_Free();

    EXPECT_EQ(proposed.join(u',').toStdString(), "C1_S1,C1_S2,R1_S1,R1_S2");
    EXPECT_EQ(accepted.join(u',').toStdString(), "C1_S1,C1_S2,R1_S1,R200");
    EXPECT_TRUE(asked.join(u'\n').contains(QLatin1String("4 change(s) were made from original state")))
        << asked.join(u'\n').toStdString();

    // The last text the change order gave the annotation file, as an INI reader sees it.
    QStringList lines;
    for (const QString& line : QString::fromUtf8(testing_support::ReadFile(log)).split(u'\n')) {
        if (line == QLatin1String("TEXTEDIT: update Board.Annotation"))
            lines.clear();
        else if (line.startsWith(QLatin1String("TEXTEDIT: line ")))
            lines << line.mid(15);
    }
    const QString written = copy + QStringLiteral("/written.ini");
    testing_support::WriteFile(written, lines.join(u'\n').toUtf8());
    QProcess python;
    python.start(
        QStringLiteral("python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import configparser,sys\n"
                        "c=configparser.ConfigParser()\nc.optionxform=str\nc.read(sys.argv[1])\n"
                        "d=c['DesignatorManager']\n"
                        "n=sum(1 for k in d if k.startswith('PhysicalDesignator') and 'Locked' not in k)\n"
                        "print(n, sorted(d['PhysicalDesignator%d' % i] + ':' +"
                        " d['PhysicalDesignatorLocked%d' % i] for i in range(n)))"),
         written});
    ASSERT_TRUE(python.waitForFinished(20000));
    EXPECT_EQ(QString::fromUtf8(python.readAllStandardOutput()).trimmed().toStdString(),
              "4 ['C1_S1:0', 'C1_S2:0', 'R1_S1:0', 'R200:1']")
        << lines.join(u'\n').toStdString() << python.readAllStandardError().toStdString();

    const QString shown = instances.join(u'|');
    for (const char* name : {"R200", "R1_S1", "C1_S2"})
        EXPECT_TRUE(shown.contains(QLatin1String(name))) << shown.toStdString();
}

TEST(HostAnnotationRun, BoardLevelAnnotateInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostAnnotationChild.DISABLED_"
                       "BoardLevelAnnotateNamesTheChannelsAndTheNextCompileShowsTheNames"),
        QString());
}

} // namespace host_annotation_test
