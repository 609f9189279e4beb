// A workspace from one run of Rackmere to the next, in child processes: the project the
// user focused is focused again at the next start, "Close Project" names what it closes,
// and the recent documents dialog reopens a project closed meanwhile.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rtl/binding/ClientServer.h"
#include "rtl/controls/widgets/XPTreeList.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/HostTestSupport.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"
#include "testing/WindowAnswers.h"

using hosttest::TEvents;
using hosttest::TTestDocument;

namespace {

// The two starts share a settings root and the copy of the demo workspace.
QString SessionFolder() {
    const QString root = qEnvironmentVariable("HOSTWORKSPACESESSION_FOLDER");
    qputenv("RACKMERE_SETTINGS_ROOT", (root + "/settings").toLocal8Bit());
    return root;
}

QString SessionProjectNames(const InterfacePtr<IWorkspace>& Workspace) {
    QStringList names;
    for (int i = 0; i < Workspace->DM_ProjectCount(); ++i)
        names << Workspace->DM_Projects(i)->DM_ProjectFileName();
    return names.join(QStringLiteral(" | "));
}

QString SessionFocusedName(const InterfacePtr<IWorkspace>& Workspace) {
    return Workspace->DM_FocusedProject()->DM_ProjectFileName();
}

} // namespace

TEST(HostWorkspaceSessionChild, DISABLED_FocusesAProjectAndQuits) {
    const QString copy = host_driver::CopyOfDemoWorkspace(SessionFolder() + "/demo");
    ASSERT_FALSE(copy.isEmpty());
    const QString path = copy + "/Demo.DsnWrk";
    host_driver::TWorkspaceHost host({path});
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    ASSERT_TRUE(workspace);
    ASSERT_EQ(SessionProjectNames(workspace), "Free Documents | Blinky.PrjFpg | Board.PrjPcb");
    EXPECT_EQ(SessionFocusedName(workspace), "Board.PrjPcb")
        << "a file without a focus focuses its last project";

    // The user activates Blinky's VHDL file in its editor: the editor announces it.
    TEvents events;
    const InterfacePtr<IServerDocument> vhdl(
        new TTestDocument(events, nullptr, "VHDL", copy + "/Blinky/Blinky.vhd"));
    host.Client().BroadcastNotification(
        InterfacePtr<IDocumentNotification>(new TDocumentNotification(cDocumentActivating, vhdl)));
    EXPECT_EQ(SessionFocusedName(workspace), "Blinky.PrjFpg");
    bool enabled = false;
    EXPECT_EQ(host.Caption("Atlasdesk:CloseObject", "ObjectKind=Project", enabled), "Close Project");
    EXPECT_TRUE(enabled);

    // Quitting without a save: the workspace file keeps its projects and learns the focus.
    EXPECT_EQ(host.Send("Atlasdesk:CloseObject", "ObjectKind=All|Quit=True"), "Result=True");
    const QString saved = QString::fromUtf8(testing_support::ReadFile(path));
    EXPECT_TRUE(saved.contains("FocusedProject=Blinky/Blinky.PrjFpg")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("ProjectPath=Blinky/Blinky.PrjFpg") &&
                saved.contains("ProjectPath=Board/Board.PrjPcb"))
        << saved.toStdString();
}

TEST(HostWorkspaceSessionChild, DISABLED_RestoresTheFocusAndReopensARecentProject) {
    const QString copy = SessionFolder() + "/demo";
    host_driver::TWorkspaceHost host({});
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    ASSERT_TRUE(workspace);
    ASSERT_TRUE(QTest::qWaitFor([&] { return workspace->DM_ProjectCount() == 3; }, 10000));
    EXPECT_EQ(workspace->DM_WorkspaceFullPath().replace(u'\\', u'/'), copy + "/Demo.DsnWrk");
    EXPECT_EQ(SessionFocusedName(workspace), "Blinky.PrjFpg") << "the project focused when the program ended";

    // Closing the focused project puts it on the recent projects.
    EXPECT_EQ(host.Send("Atlasdesk:CloseObject", "ObjectKind=Project"), "Result=True");
    ASSERT_EQ(SessionProjectNames(workspace), "Free Documents | Board.PrjPcb");

    // More than nine entries asked for: the dialog, with the recent projects focused; the
    // user picks Blinky and presses OK.
    QStringList seen;
    QList<int> sorts;
    const testing_support::TWhenWindowShows answer(
        [](QWidget& Window) { return qobject_cast<QDialog*>(&Window) && Window.isModal(); },
        [&](QWidget& Window) {
            auto* form = static_cast<QDialog*>(&Window);
            seen << form->windowTitle();
            auto* grid = form->findChild<TXPTreeList*>("Grid_Recent");
            // The grid's layout is kept in the preferences: the first showing sorts the
            // names descending, the next one shows them so.
            if (grid && grid->ColumnCount() > 0) {
                sorts << int(grid->Columns(0)->Sorted());
                if (sorts.size() == 1) grid->SetColumnSorted(grid->Columns(0), csDown, false);
            }
            if (grid && grid->FocusedNode()) {
                TdxTreeListNode* group = grid->FocusedNode();
                seen << grid->Values(group, 0);
                for (int i = 0; i < grid->ChildCount(group); ++i) {
                    TdxTreeListNode* row = grid->Child(group, i);
                    seen << grid->Values(row, 0);
                    if (grid->Values(row, 0) == "Blinky.PrjFpg") grid->SetSelected(row, true);
                }
            }
            SaveScreenshot(*form, QStringLiteral("workspace-recent-documents-host"));
            if (auto* ok = form->findChild<QPushButton*>("Button_OK")) ok->click();
        });
    host.Send("Atlasdesk:OpenObject", "ObjectKind=RecentProject|Index=10");
    EXPECT_EQ(answer.Shown, 1) << "the dialog shows";
    ASSERT_GE(seen.size(), 2);
    EXPECT_EQ(seen[0], "Recent Documents, Projects and Workspaces");
    EXPECT_EQ(seen[1], "Recent Projects");
    EXPECT_TRUE(seen.contains("Blinky.PrjFpg")) << seen.join(", ").toStdString();
    EXPECT_EQ(SessionProjectNames(workspace), "Free Documents | Board.PrjPcb | Blinky.PrjFpg");
    host.Send("Atlasdesk:OpenObject", "ObjectKind=RecentProject|Index=10");
    EXPECT_EQ(answer.Shown, 2);
    ASSERT_EQ(sorts.size(), 2);
    EXPECT_NE(sorts[0], csDown);
    EXPECT_EQ(sorts[1], csDown);
}

TEST(HostWorkspaceSessionRun, ARestartFocusesTheProjectFocusedAtTheEndAndRecentProjectsReopen) {
    qputenv("HOSTWORKSPACESESSION_FOLDER", testing_support::MakeTempDir("session").toLocal8Bit());
    host_driver::RunChildScenario(u"HostWorkspaceSessionChild.DISABLED_FocusesAProjectAndQuits"_qs,
                                  QString());
    host_driver::RunChildScenario(
        u"HostWorkspaceSessionChild.DISABLED_RestoresTheFocusAndReopensARecentProject"_qs, QString());
    qunsetenv("HOSTWORKSPACESESSION_FOLDER");
}
