// The Open Document dialog's "Open from Version Control" in the running program: the
// version-control module offers it; the user gives the URL of a project folder in a
// Subversion repository, which is checked out into the current folder, and the dialog opens
// its project file. The svn program reads the working copy back. Run in a child process, so
// that the host's modules are loaded by this run alone.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include "rackmere/tests/HostPanelSupport.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"
#include "testing/WindowAnswers.h"

namespace host_open_from_vcs_test {

// Runs svn or svnadmin with the arguments; its output, or the reason it failed in Error.
QString Svn(const QString& AProgram, const QStringList& AArguments, QString& AError) {
    QProcess process;
    process.start(AProgram, AArguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        AError = AProgram + u' ' + AArguments.join(u' ') + QStringLiteral(": ") +
                 QString::fromLocal8Bit(process.readAllStandardError());
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

} // namespace host_open_from_vcs_test

using namespace host_open_from_vcs_test;

TEST(HostOpenFromVersionControlChild, DISABLED_AProjectFolderIsCheckedOutAndItsProjectOpened) {
    if (QStandardPaths::findExecutable(QStringLiteral("svnadmin")).isEmpty())
        GTEST_SKIP() << "svnadmin is not installed (scripts/setup installs subversion)";
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    const QString demo = copy + QStringLiteral("/PicProgrammer");
    if (!QFileInfo::exists(demo + QStringLiteral("/PicProgrammer.PrjPcb")))
        GTEST_SKIP() << "the demo's KiCad board project is not in the workspace";
    // A repository holding the demo's board project.
    const QString repository = testing_support::MakeTempDir(QStringLiteral("repository"));
    QString error;
    Svn(QStringLiteral("svnadmin"), {QStringLiteral("create"), repository}, error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    const QString url = QStringLiteral("file://") + repository + QStringLiteral("/PicProgrammer");
    Svn(QStringLiteral("svn"),
        {QStringLiteral("import"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("the board"),
         demo, url},
        error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    const QString work = testing_support::MakeTempDir(QStringLiteral("work"));
    ASSERT_TRUE(QDir::setCurrent(work));

    host_driver::TWorkspaceHost host({});
    bool panel = false;
    testing_support::TWhenWindowShows open(
        [](QWidget& Window) { return Window.objectName() == QLatin1String("OpenDialogVCS"); },
        [&](QWidget& Window) {
            panel = Window.findChild<QWidget*>(QStringLiteral("ExtensionFramePanel")) != nullptr;
            Window.resize(900, 520);
            SaveScreenshot(Window, QStringLiteral("open-from-version-control"));
            if (auto* fetch = Window.findChild<QPushButton*>(QStringLiteral("Button_OpenFromVersionControl")))
                QTimer::singleShot(0, fetch, &QPushButton::click);
        });
    QString prompt;
    testing_support::TWhenWindowShows asked(
        [](QWidget& Window) { return qobject_cast<QInputDialog*>(&Window) != nullptr; },
        [&](QWidget& Window) {
            auto& input = static_cast<QInputDialog&>(Window);
            prompt = input.windowTitle() + QStringLiteral(": ") + input.labelText();
            input.setTextValue(url);
            QTimer::singleShot(0, &input, &QDialog::accept);
        });
    host.Send("Atlasdesk:OpenObject", QStringLiteral("ObjectKind=Document"));
    EXPECT_TRUE(panel) << "the dialog offers version control";
    EXPECT_EQ(prompt.toStdString(), "Open from Version Control: URL of a project folder in the repository:");

    // The working copy in the current folder, its project open in the workspace.
    const QString project = work + QStringLiteral("/PicProgrammer/PicProgrammer.PrjPcb");
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(project); }, 60000)) << "checked out";
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    ASSERT_TRUE(workspace);
    EXPECT_TRUE(workspace->DM_GetProjectFromPath(project)) << "the fetched project is opened";
    const QString status =
        Svn(QStringLiteral("svn"),
            {QStringLiteral("info"), QStringLiteral("--show-item"), QStringLiteral("url"), project}, error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(status.trimmed().toStdString(), (url + QStringLiteral("/PicProgrammer.PrjPcb")).toStdString());

    // The Projects panel shows each document's state in the working copy: a sheet changed
    // since the checkout as modified, the others as not modified, each with its icon and the
    // state as the cell's hint.
    {
        QFile sheet(work + QStringLiteral("/PicProgrammer/pic_sockets.kicad_sch"));
        ASSERT_TRUE(sheet.open(QIODevice::Append));
        sheet.write("\n");
    }
    rackmere::TServerViewPanelForm* window = nullptr;
    QTreeView* tree = host_panels::ShowProjectsTree(&window);
    ASSERT_TRUE(tree);
    // The state the row of that caption shows in one of its columns; empty for none.
    const auto stateOf = [&](const QString& Caption) {
        const QModelIndex node = host_panels::NodeOf(tree, Caption);
        for (int column = 1; node.isValid() && column < tree->model()->columnCount(node.parent()); ++column)
            if (const QString text = node.siblingAtColumn(column).data().toString();
                text == QLatin1String("Modified") || text == QLatin1String("No modification"))
                return text;
        return QString();
    };
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return !stateOf(QStringLiteral("pic_sockets.kicad_sch")).isEmpty(); }, 30000))
        << host_panels::Captions(tree).join(u'\n').toStdString();
    EXPECT_EQ(stateOf(QStringLiteral("pic_sockets.kicad_sch")), QStringLiteral("Modified"));
    EXPECT_EQ(stateOf(QStringLiteral("pic_programmer.kicad_sch")), QStringLiteral("No modification"));
    SaveScreenshot(*window, QStringLiteral("projects-version-control-status"));
}

TEST(HostOpenFromVersionControlRun, AProjectFolderIsCheckedOutAndItsProjectOpenedInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral(
            "HostOpenFromVersionControlChild.DISABLED_AProjectFolderIsCheckedOutAndItsProjectOpened"),
        QString());
}
