// "Projects From Folder..." of the workspace menu in the running program: the user chooses a
// folder of KiCad sheets and boards and includes its sub-folders; each folder of design
// documents becomes a board project holding them, a file without extension is told about,
// and the workspace of the new projects is kept in the chosen folder, where it is read back;
// the next search starts in that folder.
// Run in a child process, so that the host's modules are loaded by this run alone.
#include <gtest/gtest.h>

#include <memory>

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QTest>

#include "platform/IniFiles.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"
#include "testing/WindowAnswers.h"

TEST(HostProjectsFromFolderChild, DISABLED_EachFolderOfDesignDocumentsBecomesAProject) {
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    const QString demo = copy + QStringLiteral("/PicProgrammer/");
    if (!QFileInfo::exists(demo + QStringLiteral("pic_sockets.kicad_sch")))
        GTEST_SKIP() << "the demo's KiCad sheets are not in the workspace";
    // Designs/Sheets: two sheets; Designs/Board: a board; Designs: a file without extension.
    const QString designs = testing_support::MakeTempDir(QStringLiteral("Designs"));
    ASSERT_TRUE(QDir().mkpath(designs + QStringLiteral("/Sheets")) &&
                QDir().mkpath(designs + QStringLiteral("/Board")));
    ASSERT_TRUE(QFile::copy(demo + QStringLiteral("pic_programmer.kicad_sch"),
                            designs + QStringLiteral("/Sheets/pic_programmer.kicad_sch")));
    ASSERT_TRUE(QFile::copy(demo + QStringLiteral("pic_sockets.kicad_sch"),
                            designs + QStringLiteral("/Sheets/pic_sockets.kicad_sch")));
    ASSERT_TRUE(QFile::copy(demo + QStringLiteral("pic_programmer.kicad_pcb"),
                            designs + QStringLiteral("/Board/pic_programmer.kicad_pcb")));
    testing_support::WriteFile(designs + QStringLiteral("/README"), "notes");

    host_driver::TWorkspaceHost host({copy + QStringLiteral("/KicadDemo.DsnWrk")});
    // The folder chooser, answered with the folder; the question about sub-folders, Yes;
    // every other box read and closed.
    QString chooserTitle;
    QStringList chooserStarts;
    testing_support::TWhenWindowShows chooser(
        [](QWidget& Window) { return qobject_cast<QFileDialog*>(&Window) != nullptr; },
        [&](QWidget& Window) {
            auto& dialog = static_cast<QFileDialog&>(Window);
            chooserTitle = dialog.windowTitle();
            chooserStarts << dialog.directory().absolutePath();
            if (chooserStarts.size() > 1) {
                QTimer::singleShot(0, &dialog, &QDialog::reject);
                return;
            }
            dialog.setDirectory(designs);
            dialog.selectFile(designs);
            QTimer::singleShot(0, &dialog, &QDialog::accept);
        });
    QStringList asked;
    testing_support::TWhenWindowShows boxes(
        [](QWidget& Window) { return qobject_cast<QMessageBox*>(&Window) != nullptr; },
        [&](QWidget& Window) {
            auto& box = static_cast<QMessageBox&>(Window);
            asked << box.windowTitle() + QStringLiteral(": ") + box.text();
            if (asked.size() == 1) SaveScreenshot(box, QStringLiteral("projects-from-folder-asked"));
            if (QAbstractButton* yes = box.button(QMessageBox::Yes))
                yes->click();
            else
                box.done(QMessageBox::Ok);
        });
    QByteArray answer;
    QString error;
    const std::unique_ptr<QMenu> menu =
        host_driver::ProjectNodeMenu(host, answer, error, "MNAtlasdeskMenu_Workspace");
    ASSERT_TRUE(menu) << error.toStdString();
    ASSERT_TRUE(host_driver::TriggerEntry(*menu, QStringLiteral("Projects From Folder...")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return asked.size() >= 2; }, 120000))
        << asked.join(u'\n').toStdString();
    EXPECT_EQ(chooserTitle, QStringLiteral("Choose path to search for projects"));
    ASSERT_EQ(asked.size(), 2) << asked.join(u'\n').toStdString();
    EXPECT_EQ(asked[0].section(u':', 1).trimmed().toStdString(),
              "Include Sub-Folders In Search for Projects?");
    EXPECT_TRUE(asked[1].contains(QStringLiteral("Found 1 Files with no file extension.")))
        << asked[1].toStdString();

    // A board project in each folder, holding its documents.
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    ASSERT_TRUE(workspace);
    const struct {
        const char* Project;
        QStringList Documents;
    } expected[] = {
        {"/Sheets/Sheets.PrjPcb",
         {QStringLiteral("pic_programmer.kicad_sch"), QStringLiteral("pic_sockets.kicad_sch")}},
        {"/Board/Board.PrjPcb", {QStringLiteral("pic_programmer.kicad_pcb")}},
    };
    for (const auto& test : expected) {
        SCOPED_TRACE(test.Project);
        const QString path = designs + QLatin1String(test.Project);
        ASSERT_TRUE(QFileInfo::exists(path)) << "saved";
        const InterfacePtr<IProject> project = workspace->DM_GetProjectFromPath(path);
        ASSERT_TRUE(project);
        QStringList documents;
        for (int i = 0; i < project->DM_LogicalDocumentCount(); ++i)
            documents << project->DM_LogicalDocuments(i)->DM_FileName();
        documents.sort();
        EXPECT_EQ(documents, test.Documents);
        // The saved project names them too.
        TMemIniFile saved(path);
        QStringList stored;
        for (int n = 1; saved.SectionExists(QStringLiteral("Document%1").arg(n)); ++n)
            stored << saved.ReadString(QStringLiteral("Document%1").arg(n), QStringLiteral("DocumentPath"),
                                       QString());
        stored.sort();
        EXPECT_EQ(stored, test.Documents);
    }
    // The workspace of the new projects, in the chosen folder.
    const QString kept = designs + u'/' + QFileInfo(designs).fileName() + QStringLiteral(".DsnWrk");
    ASSERT_TRUE(QFileInfo::exists(kept));
    TMemIniFile saved(kept);
    QStringList projects;
    for (int n = 1; saved.SectionExists(QStringLiteral("Project%1").arg(n)); ++n)
        projects << saved.ReadString(QStringLiteral("Project%1").arg(n), QStringLiteral("ProjectPath"),
                                     QString());
    EXPECT_TRUE(projects.filter(QStringLiteral("Sheets.PrjPcb")).size() == 1 &&
                projects.filter(QStringLiteral("Board.PrjPcb")).size() == 1)
        << projects.join(u'|').toStdString();

    // The next search starts in the folder searched last; cancelling it asks nothing more.
    const std::unique_ptr<QMenu> again =
        host_driver::ProjectNodeMenu(host, answer, error, "MNAtlasdeskMenu_Workspace");
    ASSERT_TRUE(again) << error.toStdString();
    ASSERT_TRUE(host_driver::TriggerEntry(*again, QStringLiteral("Projects From Folder...")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return chooserStarts.size() == 2; }, 60000));
    EXPECT_EQ(chooserStarts[1].toStdString(), designs.toStdString());
    EXPECT_EQ(asked.size(), 2) << asked.join(u'\n').toStdString();
}

TEST(HostProjectsFromFolderRun, EachFolderOfDesignDocumentsBecomesAProjectInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostProjectsFromFolderChild.DISABLED_EachFolderOfDesignDocumentsBecomesAProject"),
        QString());
}
