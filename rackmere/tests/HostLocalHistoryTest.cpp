// The host with the real workspace module: the local history, a project's backup list and
// the workspace's option storage as other modules and scripts reach them through the
// workspace's interfaces. Run in a child process, so that the runtime binds the module
// loaded by this process and no other.
#include <gtest/gtest.h>

#include <iostream>

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <Qsci/qsciscintilla.h>

#include "rackmere/tests/HostDriverSupport.h"
#include "rackmere/tests/HostPanelSupport.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rackmere/vfs/FileExtensions.h"
#include "rtl/binding/ClientServer.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/idl/LocalHistoryInterfaces.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/HostTestSupport.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"
#include "testing/VFSTestSupport.h"

using namespace hosttest;

namespace {

// The fixture adds nothing of its own, but its name is half of the filter text that the runner
// below passes to the child, so a rename here has to be made in that string too.
class HostLocalHistory : public vfstest::HostFilesTest {};

// Runs the system's unzip command, which must be on the path, and returns what it printed. A
// timeout or a non-zero exit is recorded as a test failure without stopping the caller, which then
// compares whatever output there was.
QString Unzip(const QStringList& Arguments) {
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), Arguments);
    EXPECT_TRUE(unzip.waitForFinished(30000));
    EXPECT_EQ(unzip.exitCode(), 0);
    return QString::fromUtf8(unzip.readAllStandardOutput());
}

} // namespace

// The DISABLED_ prefix makes an ordinary googletest run skip this body, which is meant to run in
// the child process that the runner starts.
TEST_F(HostLocalHistory, DISABLED_ChildKeepsVersionsBackupsAndOptionsThroughTheWorkspace) {
    rackmere::FileExtensions_Create(ProgramFolder);
    {
        // Declared ahead of the client that refers to it, so it is destroyed after the client. The
        // inner block ends both, and releases the interface pointers, before the file extensions
        // are freed.
        TEvents events;
        TRealWorkspaceClient client(events, ProgramFolder);
        client.KnownModules = {QStringLiteral("Atlasdesk")};
        ASSERT_TRUE(client.StartServer(QStringLiteral("Atlasdesk")));

        const QString folder = testing_support::MakeTempDir();
        const QString main = testing_support::WriteFile(folder + "/Main.pas", "procedure RunAll; begin end;");
        const QString projectPath = testing_support::WriteFile(
            folder + "/Tools.PrjScr", "[Design]\r\nVersion=1.0\r\n[Document1]\r\nDocumentPath=Main.pas\r\n");
        const InterfacePtr<IWorkspace> workspace = GetWorkspace();
        ASSERT_TRUE(workspace);
        ASSERT_TRUE(workspace->DM_OpenProject(projectPath, false));

        // Versions of a project's document lie in the project's History folder.
        const InterfacePtr<ILocalHistoryManager> history = workspace->DM_LocalHistoryManager();
        ASSERT_TRUE(history) << "the workspace hands out its local history";
        EXPECT_EQ(history->GetHistoryFolderForFile(main), folder + "/History/");
        // A version holds the file as it is at the call, so the first one must be taken before the
        // text is rewritten below. The result is the new version's number.
        EXPECT_EQ(history->CreateVersion(main, ""), 1);
        testing_support::WriteFile(main, "procedure RunAll; begin ShowMessage('2'); end;");
        EXPECT_EQ(history->CreateVersion(main, "Second"), 2);
        const QString first = folder + "/History/Main.~(1).pas.Zip";
        EXPECT_TRUE(Unzip({"-l", first}).contains("Main.~(1).pas"));
        EXPECT_EQ(Unzip({"-p", first, "Main.~(1).pas"}), "procedure RunAll; begin end;");
        // Reverting writes version 1 back over the document and also adds a version of its own.
        // That is why the history then counts three, and index 2, counted from zero with the
        // oldest first, is the one marked "Reverted to 1".
        EXPECT_TRUE(history->RevertToVersion(main, 1));
        EXPECT_EQ(testing_support::ReadFile(main), "procedure RunAll; begin end;");
        const InterfacePtr<IDocumentBackups> versions = history->GetDocumentHistory(main);
        ASSERT_TRUE(versions);
        ASSERT_EQ(versions->GetBackupCount(), 3);
        EXPECT_EQ(versions->GetBackup(2), folder + "/History/Main.~(3).#(Reverted to 1).pas.Zip");

        // The project's backups: the entries of its Backup folder.
        const InterfacePtr<IProject> project = workspace->DM_GetProjectFromPath(projectPath);
        ASSERT_TRUE(project);
        EXPECT_EQ(project->DM_DocumentBackups()->GetBackupCount(), 0);
        testing_support::WriteFile(folder + "/Backup/Main.~(1).pas", "old");
        // The list is asked for again after the file is written, so the count of 1 doesn't depend
        // on whether a list handed out earlier notices new files.
        const InterfacePtr<IDocumentBackups> backups = project->DM_DocumentBackups();
        ASSERT_EQ(backups->GetBackupCount(), 1);
        EXPECT_EQ(backups->GetBackup(0), folder + "/Backup/Main.~(1).pas");

        // Other modules' values in the workspace's own storage.
        const InterfacePtr<IOptionsStorage> options = workspace->DM_OptionsStorage();
        ASSERT_TRUE(options) << "the workspace answers its option storage";
        options->AddExternalParameter("Tool", "Mode", "Fast");
        // Section and name are looked up without regard to case. The empty default would come back
        // if the lookup missed, so it can't be mistaken for the stored value.
        EXPECT_EQ(options->GetExternalParameterValue("TOOL", "mode", ""), "Fast");
        EXPECT_EQ(options->GetSectionText("Tool"), "Mode=Fast\r\n");
    }
    rackmere::FileExtensions_Free();
}

TEST(HostLocalHistoryRun, VersionsBackupsAndOptionsReachTheirFilesThroughTheRuntime) {
    host_driver::RunChildScenario(
        QStringLiteral("HostLocalHistory.DISABLED_ChildKeepsVersionsBackupsAndOptionsThroughTheWorkspace"),
        QString());
}

// A text document at a path of 4,086 characters edited and saved with Ctrl+S in the running
// program: the file saves, and its version and its backup are each kept or refused in a box
// that names the reason with the paths shortened in the middle, no box larger than the screen.
TEST(HostLocalHistoryChild, DISABLED_ASaveAtALongPathKeepsOrRefusesWithBoxesThatFitTheScreen) {
    const QString root = testing_support::MakeTempDir(QStringLiteral("deep"));
    QString folder = root;
    // Each pass adds 201 characters, in folder names short enough for the usual limit of 255, and
    // stops at 3866 to 4066. The last folder takes up the rest: from a root of 20 characters, 20
    // passes give 4040, then a slash, 36 letters and the 9 of "/Deep.txt" make 4086.
    while (folder.size() < 4086 - 220)
        folder += u'/' + QString(200, u'd');
    folder += u'/' + QString(4086 - folder.size() - 10, u'e');
    const QString document = folder + QStringLiteral("/Deep.txt");
    ASSERT_EQ(document.size(), 4086);
    ASSERT_TRUE(QDir().mkpath(folder));
    testing_support::WriteFile(document, "first\n");
    // The history's and the backup's folders beside the document's, as a project keeps them.
    testing_support::WriteFile(folder + QStringLiteral("/Deep.PrjScr"),
                               "[Design]\r\nVersion=1.0\r\n[Document1]\r\nDocumentPath=Deep.txt\r\n");
    QStringList texts;
    QStringList tooLarge;
    QTimer watch;
    // A modal box runs its own event loop, so this timer still fires while the save waits inside
    // one. It measures and records the box before closing it.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible()) {
                const QRect screen = box->screen()->availableGeometry();
                if (box->frameGeometry().height() > screen.height() ||
                    box->frameGeometry().width() > screen.width())
                    tooLarge << QStringLiteral("%1x%2")
                                    .arg(box->frameGeometry().width())
                                    .arg(box->frameGeometry().height());
                if (texts.isEmpty()) SaveScreenshot(*box, QStringLiteral("history-long-path-box"));
                texts << box->text();
                // A box left open would hold up the save for good, so one without an OK button is
                // rejected instead.
                box->button(QMessageBox::Ok) ? box->button(QMessageBox::Ok)->click() : box->reject();
            }
    });
    // Started before the host exists, so that a box shown while the files open is answered too.
    watch.start(50);
    host_driver::TWorkspaceHost host({folder + QStringLiteral("/Deep.PrjScr"), document});
    QsciScintilla* editor = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (editor = host_panels::ShownEditorOf(QStringLiteral("Deep.txt"))) != nullptr; }, 60000));
    // Typing at the very start puts "typed" ahead of "first", which is how the wait below tells
    // the saved file from the one written at the outset.
    editor->setCursorPosition(0, 0);
    editor->insert(QStringLiteral("typed\n"));
    QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return testing_support::ReadFile(document).startsWith("typed\n"); }, 30000))
        << "the file saves";
    // Each box shows and is answered before the save returns.
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    ASSERT_TRUE(workspace);
    const InterfacePtr<ILocalHistoryManager> history = workspace->DM_LocalHistoryManager();
    ASSERT_TRUE(history);
    const InterfacePtr<IDocumentBackups> versions = history->GetDocumentHistory(document);
    // A null history counts as no version kept, and then a box must have given the reason.
    const bool versionKept = versions && versions->GetBackupCount() > 0;
    EXPECT_TRUE(versionKept || !texts.filter(QStringLiteral("Local history: no version of")).isEmpty())
        << texts.join(u'\n').toStdString();
    bool backupKept = false;
    // The filter matches whole file names, so a zipped version, whose name goes on with ".Zip",
    // isn't taken for a backup.
    QDirIterator backups(root, {QStringLiteral("Deep.~(1).txt")}, QDir::Files, QDirIterator::Subdirectories);
    backupKept = backups.hasNext();
    EXPECT_TRUE(backupKept ||
                !texts.filter(QStringLiteral("no backup of its last version was kept")).isEmpty())
        << texts.join(u'\n').toStdString();
    // Either outcome passes, so the output records which one this run had.
    std::cout << "version " << (versionKept ? "kept" : "refused") << ", backup "
              << (backupKept ? "kept" : "refused") << "; boxes:\n"
              << texts.join(u'\n').toStdString() << "\n";
    EXPECT_TRUE(tooLarge.isEmpty()) << tooLarge.join(u' ').toStdString();
    // The limit lies far below the 4,086 characters of the path, so a box that spelled it out in
    // full would fail here.
    for (const QString& text : texts)
        EXPECT_LT(text.size(), 1200) << "the paths are shortened: " << text.size();
}

TEST(HostLocalHistoryRun, ASaveAtALongPathKeepsOrRefusesWithBoxesThatFitTheScreen) {
    host_driver::RunChildScenario(
        QStringLiteral(
            "HostLocalHistoryChild.DISABLED_ASaveAtALongPathKeepsOrRefusesWithBoxesThatFitTheScreen"),
        QString());
}
