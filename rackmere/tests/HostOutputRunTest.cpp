// A generation run in the running program: Rackmere opens a copy of the demo workspace
// with the recording output generator beside the workspace's library in its System folder
// (testing/fakes/FakeOutputGen), and "Atlasdesk:GenerateReport" with
// "ObjectKind=Report|Kind=Report" runs the board project's Report output: the report and
// "Status Report.Txt" land in the project's output folder, and the Messages panel shows
// each step. Run in a child process, so that the host's modules are loaded by this run
// alone.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTreeView>

#include "rackmere/client/CommandLineClient.h"
#include "rackmere/forms/Main_Form.h"
#include "rackmere/forms/tests/HostGuiHelpers.h"
#include "rackmere/tests/HostPanelSupport.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rackmere/vfs/FileExtensions.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "testing/TestSupport.h"

using host_driver::ProgramFolderWithRecordingGenerator;

// Child half of the pair: the DISABLED_ prefix keeps gtest from running it in an ordinary pass,
// and the HostOutputRunRun test below starts it by name. The files and the log path are made ready
// first, then the client lives in an inner block while the output runs and the panel is read, and
// the generator's log is read only after that block has closed.
TEST(HostOutputRunChild, DISABLED_GenerateReportRunsTheRecordingGeneratorIntoTheOutputFolder) {
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    const QString log = testing_support::MakeTempDir() + QStringLiteral("/modules.log");
    // Set before the client exists, so that a module loaded later in this process finds the path
    // in its environment.
    qputenv("RACKMERE_FAKE_LOG", log.toUtf8());
    testing_support::WriteFile(copy + QStringLiteral("/Board/Board.SchDoc"), R"j({"objects": []})j");
    const QString program = ProgramFolderWithRecordingGenerator();
    rackmere::FileExtensions_Create(program);
    // The trailing slash lets the checks below append a bare file name.
    const QString out = copy + QStringLiteral("/Board/Project Outputs for Board/");
    {
        // Declared inside the block so that the client is gone before SetClient(nullptr) and
        // before the log is read.
        rackmere::TCommandLineClient client(program, {QStringLiteral("Atlasdesk")});
        SetClient(client.ClientInterface().Get());
        rackmere::CreateMainForm();
        ASSERT_TRUE(client.StartServer(QStringLiteral("SCH")));
        client.OpenDocumentsNamed(
            {copy + QStringLiteral("/Demo.DsnWrk"), copy + QStringLiteral("/Board/Board.SchDoc")});
        // Made after the documents are opened, so it gathers only the notices shown from here on.
        // Being declared after the client, it also goes before it.
        host_driver::TShownDialogs notices;
        // The sheet focused in its editor, as the user left it.
        const InterfacePtr<IServerDocument> sheet =
            client.GetDocumentByPath(copy + QStringLiteral("/Board/Board.SchDoc"));
        ASSERT_TRUE(sheet);
        client.SetCurrentView(InterfacePtr<IServerDocumentView>(new host_driver::TDocumentView(sheet)));
        host_driver::SendProcess(client, "Atlasdesk:GenerateReport", "ObjectKind=Report|Kind=Report");

        EXPECT_TRUE(QFileInfo::exists(out + QStringLiteral("Report.txt")))
            << QDir(out).entryList().join(' ').toStdString();
        const QString report =
            QString::fromUtf8(testing_support::ReadFile(out + QStringLiteral("Status Report.Txt")));
        EXPECT_TRUE(report.startsWith(QLatin1String("Project Outputs Generation Report\n")))
            << report.toStdString();
        // The count is 1 although two files lie in the folder: the status report lists what the
        // generator made and leaves itself out.
        EXPECT_TRUE(report.contains(QLatin1String("   Generated File[Report.txt]\n")));
        EXPECT_TRUE(report.contains(QLatin1String("Files Generated   : 1\n")));

        rackmere::TMainForm* main = rackmere::MainForm();
        ASSERT_TRUE(main);
        main->show();
        ASSERT_TRUE(main->PopupMenuPopup());
        QAction* messagesAction = gui_fakes::MenuItem(main->PopupMenu, QStringLiteral("Messages"));
        ASSERT_TRUE(messagesAction);
        messagesAction->trigger();
        rackmere::TServerViewPanelForm* messages = host_panels::ViewWindow(QStringLiteral("Messages"));
        ASSERT_TRUE(messages);
        auto* tree = messages->findChild<QTreeView*>(QStringLiteral("MainTree"));
        ASSERT_TRUE(tree);
        QStringList classes;
        for (int r = 0; r < tree->model()->rowCount(); ++r)
            classes << tree->model()->index(r, 0).data().toString();
        // The filter keeps the order of the rows and drops those that name neither word, so
        // unrelated messages in the panel do not matter. Comparing the joined text then checks the
        // order as well as the number of steps: a second "[Generated File]" row would fail it.
        const QStringList steps = classes.filter(QRegularExpression(QStringLiteral("Output|Generated File")));
        EXPECT_EQ(steps.join(u',').toStdString(),
                  "[Start Output],[Output],[Generated File],[Finished Output]")
            << classes.join(u',').toStdString();
        messages->resize(820, 240);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(messages));
        gui_fakes::SaveShot(messages, QStringLiteral("output-run-messages"));
        // Only notices with the lower-case word "output" fail the test, and comparing with an
        // empty text prints them.
        EXPECT_EQ(notices.Shown.filter(QStringLiteral("output")).join(u'\n').toStdString(), "");
        rackmere::FreeMainForm();
        // Lets go of the view, which was made on the sheet, while the client that holds it is
        // still there.
        client.SetCurrentView(nullptr);
    }
    SetClient(nullptr);
    rackmere::FileExtensions_Free();
    const QString calls = QString::fromUtf8(testing_support::ReadFile(log));
    EXPECT_TRUE(calls.contains(QLatin1String("OutputGen: Generate Report\n"))) << calls.toStdString();
}

TEST(HostOutputRunRun, GenerateReportRunsAnOutputInTheRunningProgram) {
    // The text must match the suite and test name above exactly, DISABLED_ included; rename them
    // together.
    host_driver::RunChildScenario(
        QStringLiteral(
            "HostOutputRunChild.DISABLED_GenerateReportRunsTheRecordingGeneratorIntoTheOutputFolder"),
        QString());
}
