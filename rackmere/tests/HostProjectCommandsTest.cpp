// The host with the real workspace module: a board project opened there takes the
// navigation, cross-probing, cross-selection and options calls that other modules and
// scripts make through IProject. Without an editor document in focus the choose loops end
// at once; without open PCB documents the cross-selection says so; the options call opens
// the options dialog on its page and, cancelled, answers false. Run in a child process, so that the
// runtime binds the module loaded by this process and no other.
#include <gtest/gtest.h>

#include <QTabWidget>

#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/HostTestSupport.h"
#include "testing/TestSupport.h"
#include "testing/VFSTestSupport.h"

using namespace hosttest;

namespace {

class HostProjectCommands : public vfstest::HostFilesTest {};

} // namespace

TEST_F(HostProjectCommands, DISABLED_ChildNavigatesCrossProbesAndCrossSelectsThroughTheProjectInterface) {
    host_driver::TWorkspaceModule module(ProgramFolder);
    ASSERT_TRUE(module.Started);
    const QString folder = testing_support::MakeTempDir();
    testing_support::WriteFile(folder + "/Main.SchDoc", "x");
    testing_support::WriteFile(folder + "/Board.PcbDoc", "x");
    const QString path = testing_support::WriteFile(
        folder + "/Board.PrjPcb", "[Design]\r\nVersion=1.0\r\n[Document1]\r\nDocumentPath=Main.SchDoc\r\n"
                                  "[Document2]\r\nDocumentPath=Board.PcbDoc\r\n");
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    ASSERT_TRUE(workspace);
    ASSERT_TRUE(workspace->DM_OpenProject(path, false));
    const InterfacePtr<IProject> project = workspace->DM_GetProjectFromPath(path);
    ASSERT_TRUE(project);

    host_driver::TShownDialogs shown;
    EXPECT_NO_THROW(project->DM_StartNavigation());
    EXPECT_NO_THROW(project->DM_StartCrossProbing(true));
    QString page;
    {
        host_driver::TModalWindowUser user("ProjectPropertiesDialog", [&](QWidget& Dialog) {
            if (auto* tabs = Dialog.findChild<QTabWidget*>(QStringLiteral("PageControl_Main")))
                page = tabs->tabText(tabs->currentIndex());
            return QStringLiteral("Button_Cancel");
        });
        EXPECT_FALSE(project->DM_EditOptions(QStringLiteral("Violations"))) << "cancelled";
    }
    EXPECT_EQ(page, QStringLiteral("Error Reporting"));
    EXPECT_EQ(shown.Shown, QStringList());
    project->DM_DoCrossSelection();
    ASSERT_EQ(shown.Shown.size(), 1) << shown.Shown.join(u'\n').toStdString();
    EXPECT_TRUE(
        shown.Shown[0].endsWith(QLatin1String("Open the PCB documents to cross select to before proceeding")))
        << shown.Shown[0].toStdString();
}

TEST(HostProjectCommandsRun, ABoardProjectNavigatesAndCrossSelectsThroughTheProjectInterface) {
    host_driver::RunChildScenario(
        QStringLiteral("HostProjectCommands.DISABLED_"
                       "ChildNavigatesCrossProbesAndCrossSelectsThroughTheProjectInterface"),
        QString());
}
