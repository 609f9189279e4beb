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

#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QTreeView>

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
QString BoardSheet() {
    QStringList parts;
    for (const auto& [id, designator, x, y] :
         {std::tuple{"RA", "R?", 0, 100}, std::tuple{"RB", "R?", 100, 100}, std::tuple{"UA", "U?", 0, 0}})
        parts << QStringLiteral(R"j({"kind": "component", "id": "%1", "designator": "%2", "uniqueId": "%1",
            "at": [%3, %4], "bounds": [%5, %6, %7, %8], "designItemId": "%9",
            "pins": [{"designator": "1", "name": "A", "at": [%5, %4], "length": 10, "orientation": 2}]})j")
                     .arg(QLatin1String(id), QLatin1String(designator))
                     .arg(x)
                     .arg(y)
                     .arg(x - 10)
                     .arg(y - 5)
                     .arg(x + 10)
                     .arg(y + 5)
                     .arg(QLatin1String(designator).left(1));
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
using host_panels::Shown;

TEST(HostAnnotationChild, DISABLED_AnnotateAllChangesTheSheetAndTheAnnotationFileNamesTheCompiledParts) {
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    testing_support::WriteFile(copy + QStringLiteral("/Board/Board.SchDoc"), BoardSheet().toUtf8());
    const QString log = testing_support::MakeTempDir() + QStringLiteral("/modules.log");
    qputenv("RACKMERE_FAKE_LOG", log.toUtf8());
    qputenv("RACKMERE_FAKE_ECO_SHEETS", "1");
    const QString program =
        host_driver::ProgramFolderWithEcoEditors({QStringLiteral("SCH"), QStringLiteral("TEXTEDIT")});
    rackmere::FileExtensions_Create(program);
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
    QStringList calls;
    const QString logged = QString::fromUtf8(testing_support::ReadFile(log));
    for (const QString& line : logged.split(u'\n'))
        if (line.startsWith(QLatin1String("SCH: Board.SchDoc")) && !line.contains(QLatin1String(" Check ")) &&
            !line.contains(QLatin1String(" Validate ")))
            calls << line.mid(int(qstrlen("SCH: Board.SchDoc ")));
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

} // namespace host_annotation_test
